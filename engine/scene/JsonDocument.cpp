/*
 * Turns JSON text into nlohmann values with a single forward pass, and reports a fault as a
 * SceneError that names the file. The reader moves one position through the text: each method
 * starts at the first byte of its construct and leaves the position just behind it, so the caller
 * goes on from there. Lists and objects recurse through value() and push a step on a shared path,
 * which limits the depth and names the place of a key given twice. Faults travel as a Failure with
 * a byte offset, which parseJsonDocument turns into line and column only when a message needs
 * them.
 */
#include "engine/scene/JsonDocument.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using json = nlohmann::json;
using Place = SceneError::Place;

// A recursive-descent reader of one JSON text (RFC 8259, as nlohmann reads it: a UTF-8 byte order
// mark is skipped, strings must be valid UTF-8, a whole number that fits 64 bits stays whole). It is
// our own rather than nlohmann's parser because opening a level reads some hundred kilobytes of
// JSON and nlohmann's lexer spent half of that time keeping each token's characters for its error
// messages and reading decimals with strtod; the values are nlohmann's, as the scene code expects.
class Reader {
  public:
    // Public because parseJsonDocument catches it. It carries just an offset, so that lines need
    // not be counted while reading goes well.
    struct Failure {
        std::size_t offset;  // of the byte where the fault was found
        std::string message;
        bool located = true;  // the message says where, in lines and columns
    };

    // Keeps a view, not a copy: the text must outlive the reader. A reader serves one document, as
    // the position is never set back to the start.
    explicit Reader(std::string_view text) : text_(text) {}

    json document() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        skipSpace();
        json root = value("value");
        skipSpace();
        // A document is exactly one value, so anything but space after it is a fault, such as the
        // second pair of braces in "{} {}".
        if (at_ < text_.size()) fail("value", "end of input");
        return root;
    }

  private:
    // One step of the way from the top to a value, for the message about a key given twice.
    struct Step {
        // Points at the key inside the object being built. Map nodes stay where they are as
        // members are added, so the pointer holds while the value below it is read. It stays null
        // for a list, which is how duplicateKey tells the two apart.
        const std::string* key = nullptr;  // in an object
        std::size_t index = 0;             // in a list
    };

    // Reports the fault at the current position, so callers must not have moved past the offending
    // byte.
    [[noreturn]] void fail(const char* parsing, const char* expected) const {
        throw Failure{at_, "syntax error while parsing " + std::string(parsing) + " - unexpected " + found() +
                               "; expected " + expected};
    }
    [[noreturn]] void failHere(std::string message) const { throw Failure{at_, std::move(message)}; }

    // What stands at the reading position, in the words of the messages.
    std::string found() const {
        if (at_ >= text_.size()) return "end of input";
        const char c = text_[at_];
        if (c == '"') return "string literal";
        if (c == '-' || (c >= '0' && c <= '9')) return "number literal";
        if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',')
            return std::string("'") + c + "'";
        // Control and non-ASCII bytes are shown as hex to keep the message readable: a tab gives
        // "byte 0x09". The cast to unsigned matters, since char may be signed and byte 0xC3 would
        // otherwise be negative and index outside the digits.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 15];
        }
        // Quotes at most 16 bytes of the word, so that a long run of stray text does not fill the
        // message.
        std::string word;
        for (std::size_t i = at_; i < text_.size() && word.size() < 16; ++i) {
            const char w = text_[i];
            if (w == ' ' || w == '\t' || w == '\n' || w == '\r' || w == ',' || w == ']' || w == '}' ||
                w == ':')
                break;
            word += w;
        }
        return "'" + word + "'";
    }

    void skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++at_;
        }
    }

    // Callers skip space first; the first byte alone decides the kind of value. The parsing
    // argument only words the error.
    json value(const char* parsing) {
        if (at_ >= text_.size()) fail(parsing, "'[', '{', or a literal");
        switch (text_[at_]) {
            case '{':
                return object();
            case '[':
                return list();
            case '"':
                return json(string());
            case 't':
                return literal("true", json(true), parsing);
            case 'f':
                return literal("false", json(false), parsing);
            case 'n':
                return literal("null", json(nullptr), parsing);
            default:
                if (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9')) return number();
                fail(parsing, "'[', '{', or a literal");
        }
    }

    json literal(std::string_view word, json made, const char* parsing) {
        // Compares just the word's own length: "truex" passes here, and the left-over x is then
        // refused by whoever asked for the value.
        if (text_.substr(at_, word.size()) != word) fail(parsing, "'[', '{', or a literal");
        at_ += word.size();
        return made;
    }

    // Every object and list calls this before it reads its contents and pops its step on both ways
    // out, empty or filled. The size of the path is therefore the current depth, and the limit
    // bounds the recursion on the call stack. After a Failure the steps stay behind, which does no
    // harm as the reader is dropped.
    void enter() {
        if (path_.size() >= kMaxJsonNesting)
            throw Failure{at_,
                          "values are nested more than " + std::to_string(kMaxJsonNesting) + " levels deep",
                          false};
        path_.emplace_back();
    }

    json object() {
        enter();
        ++at_;  // '{'
        json made(json::value_t::object);
        // Filling the map in place spares a lookup through the json wrapper for each member.
        auto& members = made.get_ref<json::object_t&>();
        skipSpace();
        // The empty object is handled apart because the loop demands a key on each round. That
        // also refuses a trailing comma: in {"a": 1,} the loop comes back and finds '}' where a
        // key must stand.
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            path_.pop_back();
            return made;
        }
        for (;;) {
            if (at_ >= text_.size() || text_[at_] != '"') fail("object key", "string literal");
            const std::size_t keyAt = at_;
            std::string key = string();
            skipSpace();
            if (at_ >= text_.size() || text_[at_] != ':') fail("object separator", "':'");
            ++at_;
            skipSpace();
            // The slot is made before its value is read, so a repeated key fails at once and the
            // path can point at the stored key. try_emplace leaves the first member untouched when
            // the key is already there.
            auto [slot, inserted] = members.try_emplace(std::move(key));
            if (!inserted) throw Failure{keyAt, duplicateKey(slot->first), false};
            // Must be set before value() runs, because a duplicate key deeper down reads it for
            // its message. path_.back() is looked up anew, as nested values may have moved the
            // path's storage.
            path_.back().key = &slot->first;
            slot->second = value("object value");
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                skipSpace();
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}') break;
            fail("object", "'}'");
        }
        ++at_;
        path_.pop_back();
        return made;
    }

    json list() {
        enter();
        ++at_;  // '['
        json made(json::value_t::array);
        auto& items = made.get_ref<json::array_t&>();
        skipSpace();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            path_.pop_back();
            return made;
        }
        for (;;) {
            // The size before the push is the index of the item about to be read: 0 for the first.
            path_.back().index = items.size();
            // The item is complete before it is pushed. A trailing comma as in [1,] fails inside
            // value(), which meets ']' instead of a value.
            items.push_back(value("array"));
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                skipSpace();
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') break;
            fail("array", "']'");
        }
        ++at_;
        path_.pop_back();
        return made;
    }

    // "objects[3].components[0].fields": where the object that holds the key lies.
    std::string duplicateKey(const std::string& key) const {
        std::string where;
        // The last step is left out: it belongs to the object with the repeated key, and its own
        // key is that of an earlier member. For the example above the path has six steps, of which
        // five are printed.
        for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
            if (path_[i].key) {
                if (!where.empty()) where += '.';
                where += *path_[i].key;
            } else {
                where += '[';
                where += std::to_string(path_[i].index);
                where += ']';
            }
        }
        return "the key \"" + key + "\" appears twice in one object (in " +
               (where.empty() ? std::string("the top level") : where) + ")";
    }

    // Reads keys as well as string values, and returns them with escapes already decoded.
    std::string string() {
        ++at_;  // the opening quote
        std::string out;
        for (;;) {
            // The plain run up to the next quote, escape, control character or non-ASCII byte.
            std::size_t end = at_;
            while (end < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[end]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++end;
            }
            // Copies the plain run in one piece; most text needs no more than this. The run may be
            // empty, as when two escapes follow each other.
            out.append(text_.data() + at_, end - at_);
            at_ = end;
            // Checked before the byte is read, since the run also ends where the text does.
            if (at_ >= text_.size()) failHere("the string has no closing quote");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c == '\\') {
                escape(out);
            } else if (c < 0x20) {
                failHere("a control character inside a string must be escaped");
            } else {
                utf8(out);
            }
        }
    }

    // Starts at the backslash and appends the decoded character as UTF-8.
    void escape(std::string& out) {
        if (at_ + 1 >= text_.size()) failHere("the string has no closing quote");
        const char kind = text_[at_ + 1];
        at_ += 2;
        switch (kind) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                // Goes back so that the message points at the backslash.
                at_ -= 2;
                failHere("an unknown escape in a string");
        }
        std::uint32_t code = hex4();
        if (code >= 0xDC00 && code <= 0xDFFF) failHere("a \\u escape holds the second half of a pair alone");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") failHere("a \\u escape holds the first half of a pair alone");
            at_ += 2;
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) failHere("a \\u escape holds the first half of a pair alone");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Encodes as UTF-8 in one to four bytes, six bits in each byte after the first. 0xE9 takes
        // two, 0xC3 0xA9; 0x1F600 takes four, 0xF0 0x9F 0x98 0x80.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Reads exactly four digits, so a fifth is ordinary text. It stops at the first bad one, where
    // the message then points. "00e9" runs through 0, 0, 14 to 233.
    std::uint32_t hex4() {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            // Past the end a zero byte is used, which is no digit, so a cut-off escape fails like
            // a wrong one.
            const char h = at_ < text_.size() ? text_[at_] : '\0';
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0) failHere("a \\u escape needs four hexadecimal digits");
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return code;
    }

    // One character of two to four bytes, copied when it is well-formed UTF-8.
    void utf8(std::string& out) {
        const auto byte = [this](std::size_t i) {
            // Zero lies outside every range tested below, so a character cut off by the end of the
            // text is refused without a length check.
            return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
        };
        const unsigned lead = byte(0);
        unsigned low = 0x80, high = 0xBF;  // the range of the second byte
        std::size_t length = 0;
        // 0xC0 and 0xC1 are left out because they could only start a needlessly long form of an
        // ASCII character.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrowed second byte bars forms longer than needed after 0xE0 and 0xF0, the
            // surrogate halves 0xD800 to 0xDFFF after 0xED, and values above 0x10FFFF after 0xF4.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            failHere("a string is not valid UTF-8");
        }
        if (byte(1) < low || byte(1) > high) failHere("a string is not valid UTF-8");
        for (std::size_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) failHere("a string is not valid UTF-8");
        // Copied only once the whole character has passed; until then the position stays on its
        // first byte, where a failure points.
        out.append(text_.data() + at_, length);
        at_ += length;
    }

    // First walks the number by the JSON grammar, then converts the characters it covered. The
    // conversion functions alone would accept or split text differently from JSON.
    json number() {
        const std::size_t start = at_;
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        const bool negative = text_[at_] == '-';
        if (negative) ++at_;
        // A leading zero stands alone: in 01 the number ends after 0, and the caller then meets an
        // unexpected number literal.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (digits() == 0) {
            failHere("a number needs a digit after '-'");
        }
        // Cleared by a point or an exponent, so 2.0 and 2e0 become decimals although their value
        // is whole. A codec that wants a whole number refuses them.
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            whole = false;
            if (digits() == 0) failHere("a number needs a digit after '.'");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            whole = false;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) failHere("a number needs a digit in its exponent");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        if (whole) {
            // A whole number that fits 64 bits stays whole, as nlohmann keeps it; a larger one is read
            // as a decimal.
            if (negative) {
                std::int64_t n = 0;
                if (std::from_chars(first, last, n).ec == std::errc()) return json(n);
            } else {
                // Numbers without a minus are kept as unsigned, which reaches up to
                // 18446744073709551615. That is why the integer codecs test for unsigned values
                // before they read them as signed.
                std::uint64_t n = 0;
                if (std::from_chars(first, last, n).ec == std::errc()) return json(n);
            }
        }
        const double decimal = readDecimal(first, last);
        // 1e400 comes back as infinity and is refused, while 1e-400 has become 0 and passes.
        if (!(decimal >= -std::numeric_limits<double>::max() &&
              decimal <= std::numeric_limits<double>::max())) {
            // Back to the first character, so the message points at the number and not behind it.
            at_ = start;
            failHere("number overflow parsing '" + std::string(first, last) + "'");
        }
        return json(decimal);
    }

    static double readDecimal(const char* first, const char* last) {
#if defined(__cpp_lib_to_chars)
        double value = 0;
        // from_chars leaves value alone when the number is out of range, so its zero must not be
        // returned in that case.
        if (std::from_chars(first, last, value).ec == std::errc()) return value;
            // Beyond the range of a double, or below its smallest step: strtod says which (infinity or 0).
#endif
        // (The browser build's library has no from_chars for decimals.) The text is plain JSON, which
        // strtod reads the same in the "C" locale the game runs in.
        return std::strtod(std::string(first, last).c_str(), nullptr);
    }

    // The whole text; nothing writes to it.
    std::string_view text_;
    // Offset of the next unread byte, and the place of the fault when a Failure is thrown.
    std::size_t at_ = 0;
    std::vector<Step> path_;  // one per list or object being read
};

}  // namespace

json parseJsonDocument(std::string_view text, const std::string& file) {
    try {
        return Reader(text).document();
    } catch (const Reader::Failure& failure) {
        Place place{file};
        // Such a message explains itself by path or depth, so no line or column is set.
        if (!failure.located) throw SceneError(place, "bad JSON: " + failure.message);
        place.line = 1;
        place.column = 1;
        const std::size_t end = std::min(failure.offset, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++place.line;
                place.column = 1;
            } else {
                ++place.column;
            }
        }
        throw SceneError(place, "bad JSON: " + failure.message);
    }
}

// The path is what gets opened; name is what the error shows.
std::string readWholeFile(const std::filesystem::path& file, const std::string& name) {
    std::string text;
    if (!readFileBytes(file, text)) throw SceneError(Place{name}, "the file cannot be read");
    return text;
}

}  // namespace engine
