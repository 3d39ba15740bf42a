#pragma once

#include "dates/DateAnswer.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

// The messages between the reader pool and a reader process
// (stampwright-dates), over a SOCK_SEQPACKET socket pair: a message of one
// to MostInMessage requests, with their open files passed alongside in the
// same order (SCM_RIGHTS), then one reply per request, in order. Requests
// and replies are fixed in size, so either end rejects a message by its
// length before it looks inside. Both ends are built from this one header; the version tells a
// reader of another build apart.
namespace Dates::ReaderProtocol {

// Built with AddressSanitizer, a reader process keeps the caller's standard
// error and the sanitizers' settings for its reports, and runs without a
// data-size limit (the sanitizer's shadow memory counts as data).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

// The descriptor the reader process finds its socket on.
constexpr int SocketFd = 3;
constexpr std::uint32_t Version = 3;
// The most requests (and files) one message carries.
constexpr std::size_t MostInMessage = 16;

constexpr std::size_t ZoneCapacity = 64;
constexpr std::size_t SourceCapacity = 256;
constexpr std::size_t ReasonCapacity = 512;

struct Request {
    std::uint32_t version;
    std::uint32_t zoneLength;
    std::uint64_t id;
    // The regular file the caller listed: the passed file is read only when
    // it is that one (the caller opens without looking again).
    std::uint64_t device;
    std::uint64_t inode;
    // The zone of dates recorded without one: an IANA name, "UTC",
    // "UTC+hh:mm[:ss]" / "UTC-hh:mm[:ss]", or empty for the machine's.
    char zone[ZoneCapacity];
};

struct Reply {
    std::uint64_t id;
    std::int32_t kind;   // Answer::Kind
    std::int32_t error;
    std::int64_t seconds;
    std::int64_t nanoseconds;
    std::uint32_t sourceLength;
    std::uint32_t reasonLength;
    char source[SourceCapacity];  // UTF-8, not terminated
    char reason[ReasonCapacity];  // UTF-8, not terminated
};

static_assert(std::is_trivially_copyable_v<Request> && std::is_standard_layout_v<Request>);
static_assert(std::is_trivially_copyable_v<Reply> && std::is_standard_layout_v<Reply>);

// A request for `id` in zone `zone`, for the file `device`/`inode`; nullopt
// when the zone's name does not fit.
std::optional<Request> MakeRequest(std::uint64_t id, const QByteArray &zone, std::uint64_t device = 0,
                                   std::uint64_t inode = 0);
// What a reader answers for a file that is not the regular file asked for.
Answer ChangedItem();
// The zone a well-formed request names; nullopt when the request is malformed.
std::optional<QByteArray> RequestZone(const Request &request);
// The zone of a request's zone name (empty: the machine's); nullopt for a
// name that names none.
std::optional<QTimeZone> ZoneNamed(const QByteArray &name);

// The reply carrying `answer`; texts longer than their field are cut at a
// character boundary.
Reply MakeReply(std::uint64_t id, const Answer &answer);
// The answer a reply carries, when it is the reply to `id` and well formed.
// Control and formatting characters in its texts (a terminal's escape
// sequences, a bidirectional override) become U+FFFD: the texts come from
// the file and end up on a screen.
std::optional<Answer> ReadReply(const Reply &reply, std::uint64_t id);

} // namespace Dates::ReaderProtocol
