#pragma once
// Builds a JSON tree from the parser's events, as nlohmann::json::parse does, and notes what
// that parse lets through or throws on: a key given twice in one object (the parse keeps the
// last value in silence) and a number beyond the range of a double (the parse throws).
//
// A place in the tree is written as a path: "" for the top object, "fields[3]" for the fourth
// element of its "fields", "fields[3].comment" below that.
//
//   nlohmann::json root;
//   JsonTreeBuilder builder(root);
//   if (!nlohmann::json::sax_parse(text, &builder)) ... builder.Failure() ...
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class JsonTreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Where a key or a value sits: the place of its object or array, and its key ("" in an array,
    // whose element's index is then part of place).
    struct Spot {
        std::string place;
        std::string key;
    };

    // Why the parse stopped.
    struct Failure {
        Spot spot;
        std::string token;             // the text the parser stopped at: "1e400"
        bool numberOutOfRange = false; // else the text is not JSON
        std::string syntax;            // the parser's own words on what is wrong
    };

    explicit JsonTreeBuilder(nlohmann::json& root) : m_root(root) {}

    const std::vector<Spot>& DuplicateKeys() const { return m_duplicateKeys; }
    const Failure& Stopped() const { return m_failure; }

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& value) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override;

private:
    // Puts value where the parse is: the root, the next element of the open array, or the
    // open object's current key. Returns where it went.
    nlohmann::json& Insert(nlohmann::json value);
    // Opens a new object or array at the current spot.
    bool Open(nlohmann::json container);
    bool Close();
    // The spot of the next value.
    Spot Here() const;
    // The place of the innermost open object or array, read off the open ones: each sits in its
    // parent under the parent's current key, or as the parent array's last element.
    std::string Place() const;

    nlohmann::json& m_root;
    std::vector<nlohmann::json*> m_open; // the objects and arrays the parse is in, outermost first
    std::vector<std::string> m_keys;     // each one's current key (objects only)
    std::vector<Spot> m_duplicateKeys;
    Failure m_failure;
};
