#pragma once
// Text on its way to a terminal, byte by byte: a character the terminal shows as it is passes,
// and each one it would act on instead passes as a harmless escape. Acted on are the control
// characters (C0 but newline, DEL, C1: ESC starts the sequences that retitle the window or clear
// the screen), the bidirectional-text controls (they reorder what follows on the line, so a
// name can look like another) and bytes that are no UTF-8 (a terminal may take 9B for CSI).
#include <cstddef>
#include <string>
#include <string_view>

class TerminalEscaper {
public:
    enum class Form {
        Bytes, // each byte of such a character as \xHH
        Json,  // the character as \uXXXX (U+FFFD for bytes that are no UTF-8), for JSON's strings
    };

    explicit TerminalEscaper(Form form = Form::Bytes) : m_form(form) {}

    // Appends to out what byte finishes: nothing while a character is still unfinished.
    void Put(char byte, std::string& out);
    // Appends an unfinished character's bytes, escaped; the next byte starts afresh.
    void Finish(std::string& out);

    // Whether the terminal shows the character code as it is; newline counts as shown.
    static bool ShownAsItIs(char32_t code);
    // How many bytes at the start of text are plain ASCII (printable, or newline), which Put
    // passes as they are when no character is unfinished: the fast way past most text.
    static std::size_t PlainPrefix(std::string_view text);
    bool Unfinished() const { return m_missing != 0; }
    // Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past
    // U+10FFFF), whatever characters it spells.
    static bool IsUtf8(std::string_view text);

private:
    void Start(unsigned char byte, std::string& out);
    void Continue(unsigned char byte, std::string& out);
    void Character(std::string& out);
    void Escape(std::string& out, char32_t code);

    Form m_form;
    std::string m_pending;     // the bytes of an unfinished character
    std::size_t m_missing = 0; // how many more it needs
    char32_t m_code = 0;
};
