// The hello record's strings are only trusted as far as their terminators: a record without them
// is refused whole rather than cut, so a client that writes past a field is noticed.
#include "hello_record.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace plserver {
namespace {

// Length of the zero-terminated string at `text`, or `capacity` when no terminator comes.
std::size_t boundedLength(const char* text, std::size_t capacity) noexcept {
    const void* end = std::memchr(text, 0, capacity);
    return end == nullptr ? capacity
                          : static_cast<std::size_t>(static_cast<const char*>(end) - text);
}

void appendHex(std::string& out, const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0f]);
    }
}

} // namespace

bool readHello(const plwire::HelloRecord& record, LastHello& out) {
    const std::size_t userLength = boundedLength(record.userName, sizeof record.userName);
    if (userLength == sizeof record.userName) return false;
    const std::size_t nameLength = boundedLength(record.account, sizeof record.account);
    if (nameLength == sizeof record.account) return false;
    const char* digest = record.account + nameLength + 1;
    const std::size_t digestRoom = sizeof record.account - nameLength - 1;
    const std::size_t digestLength = boundedLength(digest, digestRoom);
    if (digestLength == digestRoom) return false;

    out.sessionId = record.sessionId;
    out.userName.assign(record.userName, userLength);
    out.accountName.assign(record.account, nameLength);
    out.digest.assign(digest, digestLength);
    return true;
}

std::string helloReply(const LastHello& hello) {
    char head[32];
    std::snprintf(head, sizeof head, "OK session=%" PRIu32 " user=", hello.sessionId);
    std::string text = head;
    // The reply is one line: a control byte in the name must not end or split it.
    for (char c : hello.userName) {
        text.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    }
    text += " account=";
    appendHex(text, hello.accountName);
    text += " digest=";
    appendHex(text, hello.digest);
    return text;
}

} // namespace plserver
