/*
 * Turns script text into ScriptCommand values, line by line. Parse cuts the script into lines;
 * ParseLine has Tokenize split one into words and quoted texts, then gives the tokens to an
 * ArgumentReader, which ParseCommand and its helpers draw from in order. The reader writes some
 * fields straight into the command and keeps the error message, while the helpers only pass on
 * true or false. ParseLine puts the line number in front of that message, and Parse stops there,
 * keeping the commands already read.
 */
#include "host/script/ScriptParser.h"

#include "host/base/Hex.h"
#include "platform/text/MessageText.h"

#include <climits>
#include <utility>

namespace {

// The quoted flag outlives the quotes themselves, because Word and CommandWord refuse a quoted
// token and Text refuses a bare one: click 5 parses, click "5" does not.
struct Token {
    std::string text;
    bool quoted = false;
};

// A carriage return counts as a blank, so that scripts with CRLF line ends read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Appended piece by piece: GCC 12 at -O2 reports a false -Wrestrict for "literal" + std::string.
std::string Shown(const Token& token)
{
    if (!token.quoted)
        return ShownToken(token.text);
    std::string shown(1, '"');
    shown += ShownToken(token.text);
    shown += '"';
    return shown;
}

// i stands on the opening quote; on success it ends just after the closing one.
std::string ReadQuoted(std::string_view line, std::size_t& i, std::string& text)
{
    // Steps over the opening quote; otherwise the loop would take it for the closing one and
    // return an empty text.
    ++i;
    while (i < line.size()) {
        char c = line[i++];
        if (c == '"')
            return {};
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, and reading on would pass the end of
        // the line, so the text counts as unterminated.
        if (i == line.size())
            break;
        char escaped = line[i++];
        if (escaped != '"' && escaped != '\\')
            return "bad escape \\" + ShownToken(std::string_view(&escaped, 1)) + " in a text";
        text += escaped;
    }
    return "unterminated quote";
}

// Returns an error message, or an empty string on success. Outside quotes '#' starts a comment
// even right after a word: 12#note gives the word 12.
std::string Tokenize(std::string_view line, std::vector<Token>& tokens)
{
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            std::string error = ReadQuoted(line, i, token.text);
            if (!error.empty())
                return error;
            // A text must be followed by a blank, a comment or the line end, so "a""b" is an error
            // and not two tokens.
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
                return "missing blank after the text " + Shown(token);
        } else {
            std::size_t end = i;
            while (end < line.size() && !IsBlank(line[end]) && line[end] != '#')
                ++end;
            token.text = line.substr(i, end - i);
            if (token.text.find('"') != std::string::npos)
                return "quote inside the word " + ShownToken(token.text);
            i = end;
        }
        tokens.push_back(std::move(token));
    }
    return {};
}

// Decimal digits only; values too large for any argument saturate at kTooLarge.
constexpr long long kTooLarge = 1'000'000'000'000LL;

std::optional<long long> Decimal(std::string_view word)
{
    if (word.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Clamping at each digit keeps value * 10 well within long long however many digits
        // follow. The clamped value still exceeds every maximum used here, INT_MAX included, so
        // the range checks refuse it.
        value = std::min(value * 10 + (c - '0'), kTooLarge);
    }
    return value;
}

// Takes the arguments of one command in order; every failure leaves its message in error.
class ArgumentReader {
public:
    // The command is held by reference and filled while arguments are read, so it must outlive the
    // reader. After a failure it may be half filled.
    ArgumentReader(std::vector<Token> tokens, ScriptCommand& command) : m_tokens(std::move(tokens)), m_command(command)
    {
    }

    const std::string& Error() const { return m_error; }

    // Returns false so that callers can return the call itself. It overwrites an earlier message,
    // so parsing has to stop at the first false, as the && chains below do.
    bool Fail(const std::string& message)
    {
        m_error = m_name.empty() ? message : m_name + ": " + message;
        return false;
    }

    bool FailUnknownCommand()
    {
        m_error = "unknown command \"" + m_name + "\"";
        return false;
    }

    // The command words come first and are not arguments.
    bool CommandWord(std::string& word)
    {
        if (m_next == m_tokens.size())
            return Fail("missing command");
        const Token& token = m_tokens[m_next++];
        if (token.quoted)
            return Fail("expected a command, not the text " + Shown(token));
        word = token.text;
        // The words gather into the prefix of later messages: after node and set, m_name is "node
        // set", and a bad number reads "node set: bad NV x".
        m_name = m_name.empty() ? ShownToken(word) : m_name + " " + ShownToken(word);
        return true;
    }

    bool Word(const std::string& what, std::string& word)
    {
        const Token* token = Take(what);
        if (token == nullptr)
            return false;
        if (token->quoted)
            return Fail(what + " must not be quoted: " + Shown(*token));
        word = token->text;
        return true;
    }

    // An empty text, written "", is accepted; a bare word or a missing argument fails.
    bool Text(const std::string& what, std::string& text)
    {
        const Token* token = Take(what);
        if (token == nullptr)
            return false;
        if (!token->quoted)
            return Fail(what + " must be a text in double quotes, not " + Shown(*token));
        text = token->text;
        return true;
    }

    // max must fit in an int, since the cast below relies on the check against it; the callers
    // pass kMaxControlId or INT_MAX.
    bool Integer(const std::string& what, long long max, int& value)
    {
        std::string word;
        if (!Word(what, word))
            return false;
        std::optional<long long> number = Decimal(word);
        if (!number || *number > max)
            return Fail("bad " + what + " " + ShownToken(word) + " (0 to " + std::to_string(max) + ")");
        value = static_cast<int>(*number);
        return true;
    }

    // Takes a word that was already read, which lets ParseReadTarget compare it with "name" before
    // treating it as a number.
    bool Nv(const std::string& word)
    {
        std::optional<long long> number = Decimal(word);
        if (!number)
            return Fail("bad NV " + ShownToken(word));
        if (*number > ScriptParser::kMaxNv)
            return Fail("NV " + ShownToken(word) + " is out of range 0 to " + std::to_string(ScriptParser::kMaxNv));
        m_command.nv = static_cast<LONG>(*number);
        return true;
    }

    bool Hex(const std::string& what, std::size_t maxBytes)
    {
        std::string word;
        if (!Word(what, word))
            return false;
        std::optional<std::vector<BYTE>> bytes = BytesFromHex(word);
        if (!bytes)
            return Fail("bad hex " + ShownToken(word) + " (an even number of hex digits)");
        // The limit counts decoded bytes, at two digits each: with kMaxHexBytes, 62 digits pass
        // and 64 fail.
        if (bytes->size() > maxBytes)
            return Fail("hex " + ShownToken(word) + " has " + std::to_string(bytes->size()) + " bytes, more than " +
                        std::to_string(maxBytes));
        m_command.bytes = std::move(*bytes);
        return true;
    }

    // Every command that parses ends with this check; without it the 6 in click 5 6 would be
    // silently ignored.
    bool End()
    {
        if (m_next < m_tokens.size())
            return Fail("extra argument " + Shown(m_tokens[m_next]));
        return true;
    }

private:
    // Records the argument in args before the caller has checked it. The returned pointer stays
    // valid because m_tokens does not change after construction.
    const Token* Take(const std::string& what)
    {
        if (m_next == m_tokens.size()) {
            Fail("missing " + what);
            return nullptr;
        }
        const Token& token = m_tokens[m_next++];
        m_command.args.push_back(token.text);
        return &token;
    }

    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    ScriptCommand& m_command;
    std::string m_name;
    std::string m_error;
};

bool ParseNodeName(ArgumentReader& reader, ScriptCommand& command)
{
    command.kind = ScriptCommandKind::NodeName;
    if (!reader.Text("TEXT", command.text))
        return false;
    // Quotes and escapes are already gone, so \" in the script counts as one byte.
    if (command.text.size() > ScriptParser::kMaxNameBytes)
        return reader.Fail("the name is longer than " + std::to_string(ScriptParser::kMaxNameBytes) + " bytes");
    command.bytes.assign(command.text.begin(), command.text.end());
    return reader.End();
}

bool ParseReadTarget(ArgumentReader& reader, ScriptCommand& command)
{
    std::string word;
    if (!reader.Word("NV|name", word))
        return false;
    // For "name", nv keeps its initial -1, and nameTarget tells the two targets apart.
    if (word == "name")
        command.nameTarget = true;
    else if (!reader.Nv(word))
        return false;
    return reader.End();
}

bool ParseNode(ArgumentReader& reader, ScriptCommand& command)
{
    std::string what;
    if (!reader.CommandWord(what))
        return false;
    std::string word;
    if (what == "name")
        return ParseNodeName(reader, command);
    if (what == "name-hex") {
        command.kind = ScriptCommandKind::NodeNameHex;
        return reader.Hex("HEX", ScriptParser::kMaxNameBytes) && reader.End();
    }
    if (what == "set") {
        command.kind = ScriptCommandKind::NodeSet;
        // The order of the calls is the order of the arguments, and the first failure ends the
        // chain. For node set 25 0A1F, nv becomes 25 and bytes holds 0A 1F.
        return reader.Word("NV", word) && reader.Nv(word) && reader.Hex("HEX", ScriptParser::kMaxHexBytes) &&
            reader.End();
    }
    if (what == "fail" || what == "heal") {
        command.kind = what == "fail" ? ScriptCommandKind::NodeFail : ScriptCommandKind::NodeHeal;
        return ParseReadTarget(reader, command);
    }
    if (what == "fail-write") {
        command.kind = ScriptCommandKind::NodeFailWrite;
        return reader.Word("NV", word) && reader.Nv(word) && reader.End();
    }
    return reader.FailUnknownCommand();
}

bool ParseHost(ArgumentReader& reader, ScriptCommand& command)
{
    std::string what;
    if (!reader.CommandWord(what))
        return false;
    if (what != "offer")
        return reader.FailUnknownCommand();
    command.kind = ScriptCommandKind::HostOffer;
    std::string word;
    if (!reader.Word("both|read|write|none", word))
        return false;
    std::optional<InterfaceOffer> offer = InterfaceOfferFromName(word);
    if (!offer)
        return reader.Fail("bad offer " + ShownToken(word) + " (both, read, write or none)");
    command.offer = *offer;
    return reader.End();
}

bool ParseCheck(ArgumentReader& reader, ScriptCommand& command)
{
    command.kind = ScriptCommandKind::Check;
    std::string state;
    if (!reader.Integer("ID", ScriptParser::kMaxControlId, command.id) || !reader.Word("0|1", state))
        return false;
    // Compared as text, so 01 is refused although its value is 1.
    if (state != "0" && state != "1")
        return reader.Fail("bad check state " + ShownToken(state) + " (0 or 1)");
    command.value = state == "1" ? 1 : 0;
    return reader.End();
}

bool ParseCommand(ArgumentReader& reader, ScriptCommand& command)
{
    std::string word;
    if (!reader.CommandWord(word))
        return false;
    if (word == "node")
        return ParseNode(reader, command);
    if (word == "host")
        return ParseHost(reader, command);
    if (word == "check")
        return ParseCheck(reader, command);

    // The commands without arguments share one path, where anything after the word is an extra
    // argument.
    struct Plain {
        const char* word;
        ScriptCommandKind kind;
    };
    static constexpr Plain kPlain[] = {{"open", ScriptCommandKind::Open},
                                       {"dump", ScriptCommandKind::Dump},
                                       {"exit", ScriptCommandKind::Exit},
                                       {"about", ScriptCommandKind::About}};
    for (const Plain& plain : kPlain) {
        if (word == plain.word) {
            command.kind = plain.kind;
            return reader.End();
        }
    }
    if (word == "tab") {
        command.kind = ScriptCommandKind::Tab;
        return reader.Text("CAPTION", command.text) && reader.End();
    }
    if (word == "type") {
        command.kind = ScriptCommandKind::Type;
        return reader.Integer("ID", ScriptParser::kMaxControlId, command.id) && reader.Text("TEXT", command.text) &&
            reader.End();
    }
    if (word == "click") {
        command.kind = ScriptCommandKind::Click;
        return reader.Integer("ID", ScriptParser::kMaxControlId, command.id) && reader.End();
    }
    if (word == "wait") {
        command.kind = ScriptCommandKind::Wait;
        return reader.Integer("MS", INT_MAX, command.value) && reader.End();
    }
    return reader.FailUnknownCommand();
}

std::string LineError(int lineNumber, const std::string& message)
{
    return "line " + std::to_string(lineNumber) + ": " + message;
}

} // namespace

ScriptParseResult ScriptParser::Parse(std::string_view script)
{
    ScriptParseResult result;
    int lineNumber = 0;
    // The test on lineNumber lets an empty script through once as one blank line. A final line
    // break adds no further line: "open\n" has just one.
    while (!script.empty() || lineNumber == 0) {
        ++lineNumber;
        std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        // On the last line end is npos, and npos + 1 would wrap to 0 and yield the same text again
        // without end; hence the empty view.
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        auto command = ParseLine(line, lineNumber);
        if (!command) {
            result.error = command.Error();
            break;
        }
        // A blank or comment line succeeds with an empty optional. It adds no command but has been
        // counted, so error messages give the script's own line numbers.
        if (*command)
            result.commands.push_back(std::move(**command));
    }
    return result;
}

Expected<std::optional<ScriptCommand>> ScriptParser::ParseLine(std::string_view line, int lineNumber)
{
    std::vector<Token> tokens;
    std::string tokenError = Tokenize(line, tokens);
    if (!tokenError.empty())
        return Unexpected{LineError(lineNumber, tokenError)};
    if (tokens.empty())
        return std::optional<ScriptCommand>();
    ScriptCommand command;
    command.line = lineNumber;
    ArgumentReader reader(std::move(tokens), command);
    if (!ParseCommand(reader, command))
        return Unexpected{LineError(lineNumber, reader.Error())};
    return std::optional<ScriptCommand>(std::move(command));
}
