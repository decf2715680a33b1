/*
 * Explains why a window could not be opened, given SDL's error. window_refusal takes the X display
 * if one is named, else the Wayland one. For X it parses the name, connects over a local socket or
 * TCP, sends the user's cookie in a connection request and reads the reply, so it can tell an
 * unreachable server from one that refuses. For Wayland it tests the connection alone. The
 * connections serve this question only and are closed again, and every text returned ends with
 * SDL's own error.
 */
#include "console/window/private/display_reach.h"

#include <X11/Xauth.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/outside_text.h"

namespace zeph {
namespace {

// The X protocol's address families of a TCP connection (X.h's names: its macros are not let in).
constexpr unsigned short kFamilyInternet = 0, kFamilyInternet6 = 6;

// How long an X server may take to answer the connection's first request.
constexpr int kAnswerMs = 3000;

// Owns one descriptor, -1 meaning none, and closes it once: a move leaves -1 behind, so the
// connect functions can return one by value and close it on their other paths.
class Socket {
  public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// The local socket of display n: the abstract one first, as Xlib tries it; then the file.
// Empty why: connected.
Socket connect_local(int n, std::string& why) {
    // Fits sun_path, as parse_x_display lets through five digits at most.
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    for (bool abstract : {true, false}) {
        Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::size_t at = abstract ? 1 : 0;  // an abstract name begins with a NUL
        std::memcpy(a.sun_path + at, path.c_str(), path.size());
        // An abstract name is compared by its exact length, so no closing NUL is counted; a file's
        // path counts one. For display 0 the path has 17 bytes and both lengths are 2 + 17 + 1 =
        // 20.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at +
                                                   path.size() + (abstract ? 0 : 1));
        if (s.fd() >= 0 && ::connect(s.fd(), reinterpret_cast<sockaddr*>(&a), length) == 0) {
            why.clear();
            return s;
        }
        why = path + ": " + std::strerror(errno);
    }
    return Socket();
}

// Tries the host's addresses in turn at port 6000 + n (display 10: 6010). On success peer holds
// the raw address that answered, 4 bytes for IPv4 or 16 for IPv6, which cookie_for needs; on
// failure why tells of the last address tried.
Socket connect_tcp(const std::string& host, int n, std::string& why,
                   std::vector<unsigned char>& peer) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + n);
    if (int e = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found)) {
        why = outside_text(host) + ": " + ::gai_strerror(e);
        return Socket();
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    why = outside_text(host) + ":" + port + ": no address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (s.fd() >= 0 && ::connect(s.fd(), a->ai_addr, a->ai_addrlen) == 0) {
            const unsigned char* bytes = nullptr;
            if (a->ai_family == AF_INET)
                bytes = reinterpret_cast<const unsigned char*>(
                    &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr);
            if (a->ai_family == AF_INET6)
                bytes = reinterpret_cast<const unsigned char*>(
                    &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
            if (bytes) peer.assign(bytes, bytes + (a->ai_family == AF_INET ? 4 : 16));
            why.clear();
            return s;
        }
        why = outside_text(host) + ":" + port + ": " + std::strerror(errno);
    }
    return Socket();
}

bool send_all(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part, so the loop goes on from there; MSG_NOSIGNAL makes a closed
        // connection an error instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Fails on an error, an early end or 3 seconds without data. The time starts anew with each piece;
// a size of 0 succeeds at once.
bool read_all(int fd, unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kAnswerMs) <= 0) return false;
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void put16(std::vector<unsigned char>& out, std::size_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8 & 0xFF));
}

void put_padded(std::vector<unsigned char>& out, const char* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
    // The outer % 4 keeps a full multiple unpadded: 18 bytes get 2 zeros, 16 get none.
    out.resize(out.size() + (4 - size % 4) % 4, 0);
}

// The user's cookie for the display, as Xlib would send it (the X authority file).
struct Cookie {
    std::string name, data;
};
// An empty peer means a local socket. That and a loopback address are looked up under this
// machine's host name, other peers under their raw address bytes. Without a matching entry the
// cookie is empty and the request goes out with none.
Cookie cookie_for(const XDisplayPlace& place, const std::vector<unsigned char>& peer) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    unsigned short family = FamilyLocal;
    std::string address = host;
    // Xlib names a connection to this machine by its host name, whatever the way.
    static const std::vector<unsigned char> ipv6_loopback = {0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 0, 1};
    const bool loopback = (peer.size() == 4 && peer[0] == 127) || peer == ipv6_loopback;
    if (!peer.empty() && !loopback) {
        family = peer.size() == 4 ? kFamilyInternet : kFamilyInternet6;
        address.assign(peer.begin(), peer.end());
    }
    const std::string number = std::to_string(place.number);
    char type[] = "MIT-MAGIC-COOKIE-1";
    char* types[] = {type};
    int lengths[] = {static_cast<int>(sizeof type - 1)};
    Xauth* a = XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()),
                                    address.data(), static_cast<unsigned short>(number.size()),
                                    number.data(), 1, types, lengths);
    if (!a) return {};
    Cookie c{std::string(a->name, a->name_length), std::string(a->data, a->data_length)};
    XauDisposeAuth(a);
    return c;
}

// unreachable also covers a server that connects but does not answer; refused covers every answer
// other than success.
enum class Reach { unreachable, refused, accepted };
struct Answer {
    Reach reach;
    std::string why;
};

// Opens a connection to the X display as a client does and reads the server's answer to it.
Answer ask_x_server(const XDisplayPlace& place) {
    std::string why;
    std::vector<unsigned char> peer;
    Socket s = place.host.empty() || place.host == "unix"
                   ? connect_local(place.number, why)
                   : connect_tcp(place.host, place.number, why, peer);
    if (s.fd() < 0) return {Reach::unreachable, why};
    const Cookie cookie = cookie_for(place, peer);
    // The fixed part has 12 bytes: byte order, a filler, the version, the two unpadded lengths and
    // two filler bytes; then come name and data, each padded. An 18-byte name and a 16-byte cookie
    // make 12 + 20 + 16 = 48. The order named here is the one put16 writes and the reply uses.
    std::vector<unsigned char> request = {'l', 0};  // little-endian
    put16(request, 11);                             // the protocol, 11.0
    put16(request, 0);
    put16(request, cookie.name.size());
    put16(request, cookie.data.size());
    put16(request, 0);
    put_padded(request, cookie.name.data(), cookie.name.size());
    put_padded(request, cookie.data.data(), cookie.data.size());
    unsigned char head[8];
    if (!send_all(s.fd(), request) || !read_all(s.fd(), head, sizeof head))
        return {Reach::unreachable, "the server does not answer"};
    if (head[0] == 1) return {Reach::accepted, ""};
    // Failed (with its reason's length in byte 1) or Authenticate; the reason follows.
    const std::size_t words = head[6] | head[7] << 8;
    // The length counts units of four bytes: 5 means 20 bytes, padding included.
    std::string reason(words * 4, '\0');
    if (!read_all(s.fd(), reinterpret_cast<unsigned char*>(reason.data()), reason.size()))
        reason.clear();
    // Byte 1 gives the length without padding. The minimum keeps resize from adding zeros when the
    // reason could not be read.
    if (head[0] == 0) reason.resize(std::min<std::size_t>(head[1], reason.size()));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\0')) reason.pop_back();
    return {Reach::refused, reason};
}

}  // namespace

std::optional<XDisplayPlace> parse_x_display(std::string_view d) {
    // The last colon counts, since an IPv6 host has colons of its own. tcp/host:10.0 gives host
    // and 10; the screen after the dot plays no part.
    const auto colon = d.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    XDisplayPlace p;
    p.host = std::string(d.substr(0, colon));
    if (p.host.rfind("tcp/", 0) == 0) p.host.erase(0, 4);
    if (p.host.rfind("unix/", 0) == 0) p.host = "unix";
    std::string_view rest = d.substr(colon + 1);
    const std::string_view digits = rest.substr(0, rest.find('.'));
    // Five digits keep the number below 100,000, well within an int.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        p.number = p.number * 10 + (c - '0');
    }
    return p;
}

std::string window_refusal(const DisplayNames& names, const std::string& sdl_error) {
    const std::string sdl = " (SDL: " + sdl_error + ")";
    if (names.x.empty() && names.wayland.empty())
        return "no display set: DISPLAY and WAYLAND_DISPLAY are empty" + sdl;
    if (!names.x.empty()) {
        const std::string name = "DISPLAY '" + outside_text(names.x) + "'";
        const auto place = parse_x_display(names.x);
        if (!place) return "cannot connect to " + name + ": not a display name" + sdl;
        const Answer a = ask_x_server(*place);
        if (a.reach == Reach::unreachable) return "cannot connect to " + name + ": " + a.why + sdl;
        if (a.reach == Reach::refused) {
            OutsideTextForm reason;
            reason.limit = 120;
            return name + " refused the connection (authorisation): " +
                   outside_text(a.why.empty() ? "no reason given" : a.why, reason) + sdl;
        }
        // The server accepted the connection, so the cause lies past it and SDL's message is all
        // there is to tell.
        return "cannot open a window on " + name + sdl;
    }
    const std::string name = "WAYLAND_DISPLAY '" + outside_text(names.wayland) + "'";
    // The name is not empty here, as the case of two empty names has returned above. A name such
    // as wayland-0 is joined to the runtime directory; one that starts with a slash is a path
    // already.
    const std::string path =
        names.wayland[0] == '/' ? names.wayland : names.runtime_dir + "/" + names.wayland;
    Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path)
        return "cannot connect to " + name + ": the path is too long" + sdl;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    if (s.fd() < 0 || ::connect(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return "cannot connect to " + name + ": " + outside_text(path) + ": " +
               std::strerror(errno) + sdl;
    return "cannot open a window on " + name + sdl;
}

}  // namespace zeph
