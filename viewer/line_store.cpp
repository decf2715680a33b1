#include "viewer/line_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/regular_file.h"
#include "viewer/document_reader.h"
#include "viewer/page_rows.h"

namespace viewer {

struct line_store {
    std::shared_ptr<document_reader> reader;
    document_progress seen;  // the progress the viewer works with until its next look
    std::uint64_t seen_shrunk = document_reader::EVERYTHING;
    std::string joined;  // a line's bytes put together from several blocks
};

namespace {

// Read before the first page: more than any document the DOS program could hold (5,000
// lines of 79 characters and their line ends are 405,000 bytes).
constexpr std::uint64_t FIRST_PART = 512u << 10;

std::unique_ptr<line_store> current;
// The command line's test opening, kept for the loading.
std::unique_ptr<line_store> handed_over;
std::string handed_over_path;

line_store* make_store(std::shared_ptr<document_reader> reader) {
    auto* store = new line_store;
    store->reader = std::move(reader);
    return store;
}

void stop(line_store* store) {
    if (store && store->reader) store->reader->stop();
}

line_store& store() {
    if (!current) {
        current.reset(make_store(std::make_shared<document_reader>(std::vector<std::string>{})));
        current->seen = current->reader->progress();
    }
    return *current;
}

void begin_viewing(std::unique_ptr<line_store> s) {
    stop(current.get());
    current = std::move(s);
    viewer_state.lines = current.get();
    viewer_state.line_count = 0;
    viewer_state.count_known = false;
    viewer_state.kind = DOS_TEXT;
    current->seen = {};
    refresh_document(viewer_state);
    viewer_state.page_height = rows_for_page();
}

// Where line n's text begins and ends, as the last look saw the document.
void line_bounds(const line_store& s, line_number n, std::uint64_t& begin, std::uint64_t& end) {
    if (n <= s.seen.lines) {
        begin = s.reader->line_begin(n);
        end = s.reader->line_end(n);
    } else {
        begin = s.seen.open_start;
        end = s.seen.open_end;
    }
    if (end > s.seen_shrunk) end = s.seen_shrunk;
    if (begin > end) begin = end;
}

}  // namespace

bool standard_input_is_a_document() {
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

line_store* open_document(const char* document_path, std::string& reason) {
    std::string kind;
    // /dev/stdin too: opened again, a pipe whose writer is gone would be refused.
    const bool standard_input =
        std::strcmp(document_path, "-") == 0 || std::strcmp(document_path, "/dev/stdin") == 0;
    int fd = standard_input ? zeph::open_readable_descriptor(STDIN_FILENO, &kind)
                            : zeph::open_readable_file(document_path, &kind);
    if (fd < 0) {
        if (errno == EINVAL && !kind.empty()) {
            reason = kind == "a directory" ? std::strerror(EISDIR) : "Is " + kind;
        } else {
            reason = std::strerror(errno);
        }
        return nullptr;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // A file is read where it stands: standard input may have been read part of the way.
    const bool by_position = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    off_t origin = by_position ? ::lseek(fd, 0, SEEK_CUR) : 0;
    return make_store(std::make_shared<document_reader>(fd, by_position, origin < 0 ? 0 : origin));
}

void hand_over_document(const char* document_path, line_store* s) {
    stop(handed_over.get());
    handed_over.reset(s);
    handed_over_path = document_path;
}

void load_document(const char* document_path) {
    std::unique_ptr<line_store> s;
    if (handed_over && handed_over_path == document_path) s = std::move(handed_over);
    hand_over_document("", nullptr);  // a stream of another path is not this document
    if (!s) {
        std::string reason;
        s.reset(open_document(document_path, reason));
    }
    if (!s) s.reset(make_store(std::make_shared<document_reader>(std::vector<std::string>{})));
    // A file's first part at once; a pipe might make the viewer wait.
    if (s->reader->reads_by_position()) s->reader->read_first(FIRST_PART);
    document_reader::start(s->reader);
    begin_viewing(std::move(s));
}

void store_lines(const std::vector<std::string>& lines) {
    begin_viewing(
        std::unique_ptr<line_store>(make_store(std::make_shared<document_reader>(lines))));
}

bool refresh_document(viewer_state_t& state) {
    line_store& s = store();
    const document_progress p = s.reader->progress();
    const std::uint64_t shrunk = s.reader->shrunk_at();
    const bool changed = p.changes != s.seen.changes || shrunk != s.seen_shrunk;
    s.seen = p;
    s.seen_shrunk = shrunk;
    line_number count = p.lines + (p.open_end > p.open_start ? 1 : 0);
    bool known = p.complete;
    if (shrunk != document_reader::EVERYTHING) {
        // A file that shrank ends where it now ends: the lines that begin before that.
        line_number low = 0, high = count;
        while (low < high) {
            line_number mid = low + (high - low + 1) / 2;
            std::uint64_t begin, end;
            line_bounds(s, mid, begin, end);
            if (begin < shrunk) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        count = low;
        known = true;
    }
    state.line_count = count;
    state.count_known = known;
    state.kind = p.kind;
    return changed;
}

bool wait_for_reading(std::uint64_t us) {
    line_store& s = store();
    return s.reader->wait_for_change(s.seen.changes, us);
}

void read_ahead_of(line_number n) {
    line_store& s = store();
    if (n == END_OF_DOCUMENT) {
        s.reader->want(document_reader::EVERYTHING);
        return;
    }
    std::uint64_t begin, end;
    line_bounds(s, n < 1 ? 1 : n, begin, end);
    s.reader->want(begin);
}

bool document_cut() {
    return store().seen.cut;
}

void release_lines(line_store* lines, line_number) {
    if (current && current.get() == lines) {
        stop(current.get());
        current.reset();
    }
    if (viewer_state.lines == lines) viewer_state.lines = nullptr;
}

std::int64_t line_length(line_number n) {
    std::uint64_t begin, end;
    line_bounds(store(), n, begin, end);
    return static_cast<std::int64_t>(end - begin);
}

std::string_view line_bytes(line_number n, std::int64_t from, std::size_t most) {
    line_store& s = store();
    std::uint64_t begin, end;
    line_bounds(s, n, begin, end);
    const std::uint64_t at = begin + static_cast<std::uint64_t>(from);
    if (from < 0 || at >= end) return {};
    if (most > end - at) most = static_cast<std::size_t>(end - at);
    return s.reader->bytes(at, most);
}

std::string_view line_text(line_number n, std::size_t most) {
    std::string_view first = line_bytes(n, 0, most);
    const std::int64_t length = line_length(n);
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(length, most));
    if (first.size() >= want) return first;
    // The line lies across blocks: put it together.
    line_store& s = store();
    s.joined.assign(first);
    while (s.joined.size() < want) {
        std::string_view more =
            line_bytes(n, static_cast<std::int64_t>(s.joined.size()), want - s.joined.size());
        if (more.empty()) break;
        s.joined.append(more);
    }
    return s.joined;
}

}  // namespace viewer
