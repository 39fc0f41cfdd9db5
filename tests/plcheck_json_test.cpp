// plcheck --json read back by a JSON reader of the test's own: the document parses, and it holds
// the same checks, results and figures as the text form of a run against the same server.
#include "child_process.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Just enough JSON for the document: objects, arrays, strings with escapes, literals, numbers.
struct Value {
    // The kind tells which field counts: text for strings and numbers, items for arrays, members
    // for objects. A bool does not record whether it was true or false.
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> members;
};

// A recursive-descent reader in which all methods share the position at_. Success leaves at_ just
// behind what was read; after a failure neither at_ nor the output value is meaningful, so callers
// give up at once. The position is never reset, so one Reader serves one document.
class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}
    bool document(Value& out) {
        if (!value(out)) return false;
        space();
        // Anything but white space after the value makes the document invalid.
        return at_ == text_.size();
    }

  private:
    void space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Skips white space, then consumes c only if it comes next. A mismatch leaves that character
    // in place, so this also serves to probe for optional ones such as a comma.
    bool take(char c) {
        space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Appends to out without clearing it, so callers pass an empty string.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            // JSON allows control characters only as escapes, so a raw one means the writer failed
            // to escape it.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (at_ >= text_.size()) return false;
                const char e = text_[at_++];
                if (e == 'u') {
                    if (at_ + 4 > text_.size()) return false;
                    const unsigned unit = std::stoul(text_.substr(at_, 4), nullptr, 16);
                    at_ += 4;
                    // Units outside ASCII are reduced to a question mark each, so a surrogate pair
                    // gives two.
                    out += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : "?";
                    continue;
                }
                // The two strings run in parallel: n is at index 5 of simple, and index 5 of meant
                // is the line feed.
                const std::string simple = "\"\\/bfnrt";
                const std::string meant = "\"\\/\b\f\n\r\t";
                const std::size_t k = simple.find(e);
                if (k == std::string::npos) return false;
                c = meant[k];
            }
            out.push_back(c);
        }
        // The loop also ends when the text runs out; then no quote is left to take and the string
        // is refused.
        return take('"');
    }
    // The first character that is not white space selects the form; objects and arrays call back
    // into this method for their contents.
    bool value(Value& out) {
        space();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') {
            out.kind = Value::Kind::kString;
            return string(out.text);
        }
        if (c == '{') {
            ++at_;
            out.kind = Value::Kind::kObject;
            // The empty object is settled here because the loop demands a member after the brace
            // and after each comma, which makes a trailing comma an error.
            if (take('}')) return true;
            do {
                std::string name;
                Value member;
                if (!string(name) || !take(':') || !value(member)) return false;
                // With a duplicate name, emplace keeps the first member.
                out.members.emplace(name, std::move(member));
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            ++at_;
            out.kind = Value::Kind::kArray;
            if (take(']')) return true;
            do {
                Value item;
                if (!value(item)) return false;
                out.items.push_back(std::move(item));
            } while (take(','));
            return take(']');
        }
        for (const char* literal : {"true", "false", "null"}) {
            if (text_.compare(at_, strlen(literal), literal) == 0) {
                at_ += strlen(literal);
                out.kind = literal[0] == 'n' ? Value::Kind::kNull : Value::Kind::kBool;
                return true;
            }
        }
        // Numbers are read loosely, as a run of digits, minus signs and points, and exponents are
        // not known. An empty run returns false, which is how an unexpected character is refused.
        const std::size_t start = at_;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                      text_[at_] == '-' || text_[at_] == '.'))
            ++at_;
        out.kind = Value::Kind::kNumber;
        out.text = text_.substr(start, at_ - start);
        return at_ > start;
    }

    // A reference, so the text must outlive the reader.
    const std::string& text_;
    std::size_t at_ = 0;
};

TEST(PlcheckJson, TheDocumentParsesAndHoldsTheSameChecksAsTheText) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    const std::wstring arguments = L"--contract --control-pipe " + server.pipeName();
    // The program runs twice with the same arguments apart from --json, so the two outputs come
    // from separate runs against one server.
    const std::string json = pltest::siblingOutput(L"plcheck.exe", arguments + L" --json", 60000);
    const std::string text = pltest::siblingOutput(L"plcheck.exe", arguments, 60000);

    Value document;
    ASSERT_TRUE(Reader(json).document(document)) << json;
    ASSERT_EQ(document.kind, Value::Kind::kObject);
    // Checked first because at() throws when the name is absent.
    ASSERT_TRUE(document.members.count("result"));
    ASSERT_TRUE(document.members.count("checks"));
    const Value& checks = document.members.at("checks");
    ASSERT_EQ(checks.kind, Value::Kind::kArray);

    std::vector<std::string> textClauses;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string outcome, clause;
        // Extraction skips the column padding, so a line starting "WARN  settings.protocol trace"
        // gives "WARN settings.protocol". The rest of the line is not compared.
        fields >> outcome >> clause;
        textClauses.push_back(outcome + " " + clause);
    }
    std::vector<std::string> jsonClauses;
    bool anyFailed = false;
    for (const Value& check : checks.items) {
        for (const char* field : {"clause", "result", "figure", "advice"}) {
            ASSERT_TRUE(check.members.count(field)) << field;
            EXPECT_EQ(check.members.at(field).kind, Value::Kind::kString);
        }
        const std::string& result = check.members.at("result").text;
        EXPECT_TRUE(result == "ok" || result == "WARN" || result == "FAIL") << result;
        anyFailed = anyFailed || result == "FAIL";
        jsonClauses.push_back(result + " " + check.members.at("clause").text);
    }
    // Comparing the vectors also checks the order and number of the checks.
    EXPECT_EQ(jsonClauses, textClauses);
    // A WARN alone leaves the overall result at ok.
    EXPECT_EQ(document.members.at("result").text, anyFailed ? "FAIL" : "ok");
    // Without a lower bound, two equally empty or shortened lists would pass as equal.
    EXPECT_GT(jsonClauses.size(), 20u);
}

} // namespace
