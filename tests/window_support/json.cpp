/*
 * Parses JSON text into Json values by recursive descent in JsonReader. The reader walks a
 * string_view with one offset and, as a friend, writes straight into Json's private fields. read
 * dispatches on the first non-space character; arrays and objects recurse with a depth count,
 * strings decode escapes into UTF-8, and numbers become 64-bit integers. Any error throws
 * JsonError carrying the offset. Json's accessors check the stored type through expect, and
 * objects keep names and values in parallel vectors, so lookup by name is a linear scan.
 */
#include "json.h"

#include <charconv>

namespace wintest {

namespace {

// Each name carries its article, for messages such as "JSON value is a string, not a number".
const char* typeName(Json::Type type) {
    switch (type) {
        case Json::Type::Null: return "null";
        case Json::Type::Boolean: return "a boolean";
        case Json::Type::Number: return "a number";
        case Json::Type::String: return "a string";
        case Json::Type::Array: return "an array";
        case Json::Type::Object: return "an object";
    }
    return "?";
}

// Encodes a code point as 1 to 4 UTF-8 bytes: 0xE9 is below 0x800, so it gives 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Only code points built from surrogate pairs reach this branch, and those are at most
        // 0x10FFFF, so four bytes are enough.
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

// Recursive descent over the text, one value at a time.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Parses one value, then requires that only whitespace remains, so "[1] 2" fails.
    Json document() {
        Json value = read(0);
        skipSpace();
        if (at_ != text_.size()) fail("more after the value");
        return value;
    }

private:
    // Deeper than anything the replay tool prints by far, and shallow
    // enough that a hostile line cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON at offset " + std::to_string(at_) + ": " + what);
    }

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Returns NUL at the end of the text, so the switch in read sends end of input to readNumber,
    // which refuses it.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    // Skips whitespace first, so separators may have spaces around them; on a mismatch the offset
    // stays after those spaces.
    bool take(char c) {
        skipSpace();
        if (peek() != c) return false;
        ++at_;
        return true;
    }

    // substr stops at the end of the text, so a short remainder such as "tru" simply fails to
    // match.
    void word(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) fail("unknown word");
        at_ += expected.size();
    }

    Json read(int depth) {
        // Depth counts the enclosing arrays and objects; failing before descending keeps a long
        // run of '[' from growing the stack.
        if (depth > kMaxDepth) fail("nested too deep");
        skipSpace();
        Json value;
        switch (peek()) {
            case '{': readObject(value, depth); break;
            case '[': readArray(value, depth); break;
            case '"':
                value.type_ = Json::Type::String;
                value.string_ = readString();
                break;
            case 't':
                word("true");
                value.type_ = Json::Type::Boolean;
                value.boolean_ = true;
                break;
            case 'f':
                word("false");
                value.type_ = Json::Type::Boolean;
                break;
            // A default Json is already Null, so null only needs its word consumed.
            case 'n': word("null"); break;
            default:
                value.type_ = Json::Type::Number;
                value.number_ = readNumber();
        }
        return value;
    }

    void readArray(Json& value, int depth) {
        ++at_;
        value.type_ = Json::Type::Array;
        // Empty only as "[]": after a comma a value is required, so "[1,]" fails inside read.
        if (take(']')) return;
        do {
            value.items_.push_back(read(depth + 1));
        } while (take(','));
        if (!take(']')) fail("expected , or ]");
    }

    void readObject(Json& value, int depth) {
        ++at_;
        value.type_ = Json::Type::Object;
        if (take('}')) return;
        do {
            skipSpace();
            if (peek() != '"') fail("expected a member name");
            // Duplicate names are all kept; operator[] finds the first one.
            value.names_.push_back(readString());
            if (!take(':')) fail("expected :");
            value.items_.push_back(read(depth + 1));
        } while (take(','));
        if (!take('}')) fail("expected , or }");
    }

    // Scans the JSON integer grammar first, then converts just that span, so "+1" fails here and
    // "01" leaves "1" unread for the caller to refuse.
    std::int64_t readNumber() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek() < '0' || peek() > '9') fail("expected a value");
        // No leading zeros: "0" alone, or a digit 1-9 first.
        if (peek() == '0') {
            ++at_;
        } else {
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        if (peek() == '.' || peek() == 'e' || peek() == 'E') fail("only whole numbers are read");
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        // from_chars reports values past the int64 range: "-9223372036854775808" fits, but
        // "9223372036854775808" does not.
        if (error != std::errc() || end != text_.data() + at_) fail("number out of range");
        return number;
    }

    std::uint32_t readHex4() {
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        // The end check refuses fewer than four hex digits, as in "12G4", where conversion stops
        // at G.
        if (error != std::errc() || end != text_.data() + at_ + 4) fail("bad \\u escape");
        at_ += 4;
        return code;
    }

    std::uint32_t readEscapedCode() {
        std::uint32_t code = readHex4();
        if (code >= 0xDC00 && code < 0xE000) fail("lone low surrogate");
        if (code >= 0xD800 && code < 0xDC00) {
            if (text_.substr(at_, 2) != "\\u") fail("lone high surrogate");
            at_ += 2;
            const std::uint32_t low = readHex4();
            if (low < 0xDC00 || low >= 0xE000) fail("lone high surrogate");
            // Combines the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        return code;
    }

    std::string readString() {
        ++at_;
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            // Raw bytes below 0x20, such as a tab, must be escaped; bytes of 0x80 and up are
            // copied as they are.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated string");
            switch (text_[at_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': appendUtf8(out, readEscapedCode()); break;
                // Steps back onto the unknown escape letter so that the error's offset points at
                // it.
                default: --at_; fail("unknown escape");
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

Json Json::parse(std::string_view text) { return JsonReader(text).document(); }

void Json::expect(Type type) const {
    if (type_ != type) throw JsonError(std::string("JSON value is ") + typeName(type_) + ", not " + typeName(type));
}

bool Json::boolean() const {
    expect(Type::Boolean);
    return boolean_;
}

std::int64_t Json::number() const {
    expect(Type::Number);
    return number_;
}

const std::string& Json::string() const {
    expect(Type::String);
    return string_;
}

const std::vector<Json>& Json::items() const {
    // An object passes too, and gives its values in member order, without their names.
    if (type_ != Type::Object) expect(Type::Array);
    return items_;
}

const Json& Json::operator[](std::size_t index) const {
    expect(Type::Array);
    if (index >= items_.size()) {
        throw JsonError("JSON array of " + std::to_string(items_.size()) + " has no element " + std::to_string(index));
    }
    return items_[index];
}

const Json& Json::operator[](std::string_view name) const {
    expect(Type::Object);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return items_[i];
    }
    throw JsonError("JSON object has no member \"" + std::string(name) + "\"");
}

}  // namespace wintest
