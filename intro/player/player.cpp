#include "intro/player/player.h"

#include "intro/player/song_format.h"
#include "platform/ports/port_bus.h"

namespace intro {

namespace {

constexpr std::uint16_t FM_INDEX = 0x388;  // index write and status read
constexpr std::uint16_t FM_DATA = 0x389;

constexpr std::uint8_t OPERATOR_OF_CHANNEL[SONG_CHANNELS] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr int CARRIER = 3;  // the carrier's operator lies three above the modulator's

// F-numbers of C to B at 49716 Hz; the octave goes into the block.
constexpr std::uint16_t FNUM[12] = {345, 365, 387, 410, 435, 460, 488, 517, 547, 580, 615, 651};

constexpr int DETECT_WAIT_READS = 200;  // at least 110 us even on the fastest bus
constexpr std::uint8_t TIMER_FLAGS = 0xE0;
constexpr int NO_RELEASE = -1;

struct repeat_mark {
    const std::uint8_t* start;
    int left;
};

struct channel_state {
    const std::uint8_t* part;  // null: the channel is not in the song or has ended
    const std::uint8_t* pos;
    int wait;
    int release_at;  // the wait at which the sounding note is keyed off
    bool key_on;
    std::uint8_t block_fnum_high;  // B0h without the key bit
    const std::uint8_t* instrument;
    int volume;
    int gap;
    int transpose;
    repeat_mark repeats[SONG_MAX_NESTING];
    int depth;
};

const std::uint8_t* song;
std::size_t song_length;
int instrument_count;
int song_count;
const std::uint8_t* songs;  // the first song's channel mask
bool song_started;
channel_state channels[SONG_CHANNELS];

void write_fm(std::uint8_t reg, std::uint8_t value) {
    outportb(FM_INDEX, reg);
    for (int i = 0; i < PLAYER_INDEX_DELAY_READS; ++i) inportb(FM_INDEX);
    outportb(FM_DATA, value);
    for (int i = 0; i < PLAYER_DATA_DELAY_READS; ++i) inportb(FM_INDEX);
}

int command_size(std::uint8_t command) {
    if (command < SONG_REST) return 2;
    switch (command) {
        case SONG_REST:
        case SONG_INSTRUMENT:
        case SONG_VOLUME:
        case SONG_GAP:
        case SONG_REPEAT:
        case SONG_TRANSPOSE:
            return 2;
        case SONG_REPEAT_END:
        case SONG_LOOP:
        case SONG_END:
            return 1;
        default:
            return 0;
    }
}

// Checks the part at p (ending before end) and returns the byte behind it, or null.
const std::uint8_t* check_part(const std::uint8_t* p, const std::uint8_t* end) {
    int depth = 0;
    bool waits = false;
    while (p < end) {
        const std::uint8_t command = *p;
        const int size = command_size(command);
        if (size == 0 || end - p < size) return nullptr;
        const std::uint8_t arg = size == 2 ? p[1] : 0;
        if (command <= SONG_REST) {
            if (arg == 0) return nullptr;
            waits = true;
        }
        if (command == SONG_INSTRUMENT && arg >= instrument_count) return nullptr;
        if (command == SONG_VOLUME && arg > 63) return nullptr;
        if (command == SONG_REPEAT && (arg == 0 || ++depth > SONG_MAX_NESTING)) return nullptr;
        if (command == SONG_REPEAT_END && --depth < 0) return nullptr;
        p += size;
        if (command == SONG_LOOP || command == SONG_END) {
            // A loop without a note or rest would never let a tick end.
            if (depth != 0 || (command == SONG_LOOP && !waits)) return nullptr;
            return p;
        }
    }
    return nullptr;
}

int channel_mask(const std::uint8_t* s) {
    return s[0] | (s[1] << 8);
}

// Checks the song that starts at s and returns the byte behind it, or null.
const std::uint8_t* check_song(const std::uint8_t* s, const std::uint8_t* end) {
    if (end - s < 2) return nullptr;
    const int mask = channel_mask(s);
    if (mask >> SONG_CHANNELS) return nullptr;
    s += 2;
    for (int c = 0; c < SONG_CHANNELS && s; ++c) {
        if (mask & (1 << c)) s = check_part(s, end);
    }
    return s;
}

void key_off(int c) {
    channel_state& ch = channels[c];
    write_fm(0xB0 + c, ch.block_fnum_high);
    ch.key_on = false;
}

// The quietest level is only 47 dB down and a keyed-off note still runs its own release:
// the fastest release as well lets the channel fall silent within milliseconds. The next
// note's instrument sets its own release again.
void attenuate(int c) {
    const int op = OPERATOR_OF_CHANNEL[c];
    write_fm(0x40 + op, 0x3F);
    write_fm(0x40 + op + CARRIER, 0x3F);
    write_fm(0x80 + op, 0x0F);
    write_fm(0x80 + op + CARRIER, 0x0F);
}

void set_carrier_level(int c) {
    const channel_state& ch = channels[c];
    if (!ch.instrument) return;
    const std::uint8_t ksl_tl = ch.instrument[6];
    int level = (ksl_tl & 0x3F) + ch.volume;
    if (level > 63) level = 63;
    write_fm(0x40 + OPERATOR_OF_CHANNEL[c] + CARRIER, (ksl_tl & 0xC0) | level);
}

void set_instrument(int c, int number) {
    channel_state& ch = channels[c];
    ch.instrument = song + SONG_HEADER_SIZE + number * SONG_INSTRUMENT_SIZE;
    const std::uint8_t* i = ch.instrument;
    const int op = OPERATOR_OF_CHANNEL[c];
    for (int k = 0; k < 2; ++k) {
        const int o = op + k * CARRIER;
        write_fm(0x20 + o, i[5 * k]);
        if (k == 0) write_fm(0x40 + o, i[1]);
        write_fm(0x60 + o, i[5 * k + 2]);
        write_fm(0x80 + o, i[5 * k + 3]);
        write_fm(0xE0 + o, i[5 * k + 4]);
    }
    set_carrier_level(c);
    write_fm(0xC0 + c, i[10]);
}

void play_note(int c, int note, int length) {
    channel_state& ch = channels[c];
    note += ch.transpose;
    if (note < 0) note = 0;
    if (note >= SONG_NOTES) note = SONG_NOTES - 1;
    const std::uint16_t fnum = FNUM[note % 12];
    const bool legato = ch.key_on && ch.gap == 0;
    if (ch.key_on && !legato) key_off(c);
    ch.block_fnum_high = ((note / 12) << 2) | (fnum >> 8);
    write_fm(0xA0 + c, fnum & 0xFF);
    write_fm(0xB0 + c, 0x20 | ch.block_fnum_high);
    ch.key_on = true;
    ch.wait = length;
    ch.release_at = ch.gap == 0 ? NO_RELEASE : (ch.gap < length ? ch.gap : length - 1);
}

// Runs the channel's commands up to its next note or rest.
void run_commands(int c) {
    channel_state& ch = channels[c];
    while (ch.part && ch.wait == 0) {
        const std::uint8_t command = ch.pos[0];
        const int size = command_size(command);
        const std::uint8_t arg = size == 2 ? ch.pos[1] : 0;
        ch.pos += size;
        if (command < SONG_REST) {
            play_note(c, command, arg);
            continue;
        }
        switch (command) {
            case SONG_REST:
                if (ch.key_on) key_off(c);
                ch.wait = arg;
                ch.release_at = NO_RELEASE;
                break;
            case SONG_INSTRUMENT:
                set_instrument(c, arg);
                break;
            case SONG_VOLUME:
                ch.volume = arg;
                set_carrier_level(c);
                break;
            case SONG_GAP:
                ch.gap = arg;
                break;
            case SONG_TRANSPOSE:
                ch.transpose = static_cast<std::int8_t>(arg);
                break;
            case SONG_REPEAT:
                ch.repeats[ch.depth++] = {ch.pos, arg};
                break;
            case SONG_REPEAT_END: {
                repeat_mark& r = ch.repeats[ch.depth - 1];
                if (--r.left > 0) {
                    ch.pos = r.start;
                } else {
                    --ch.depth;
                }
                break;
            }
            case SONG_LOOP:
                ch.pos = ch.part;
                break;
            case SONG_END:
                if (ch.key_on) key_off(c);
                ch.part = nullptr;
                break;
        }
    }
}

}  // namespace

int player_detect() {
    write_fm(0x04, 0x60);  // mask both timers
    write_fm(0x04, 0x80);  // reset the flags
    const std::uint8_t before = inportb(FM_INDEX);
    write_fm(0x02, 0xFF);  // timer 1 overflows after one 80 us step
    write_fm(0x04, 0x21);  // start timer 1, mask timer 2
    for (int i = 0; i < DETECT_WAIT_READS; ++i) inportb(FM_INDEX);
    const std::uint8_t after = inportb(FM_INDEX);
    write_fm(0x04, 0x60);
    write_fm(0x04, 0x80);
    return (before & TIMER_FLAGS) == 0x00 && (after & TIMER_FLAGS) == 0xC0 ? 0 : 1;
}

int player_load_song(const std::uint8_t* data, std::size_t size) {
    if (!data || size < SONG_HEADER_SIZE) return 1;
    for (int i = 0; i < 4; ++i) {
        if (data[i] != SONG_MAGIC[i]) return 1;
    }
    if (data[4] != SONG_VERSION || data[7] == 0) return 1;
    const std::uint8_t* end = data + size;
    const std::size_t instruments_end = SONG_HEADER_SIZE + data[6] * SONG_INSTRUMENT_SIZE;
    if (instruments_end > size) return 1;
    instrument_count = data[6];
    const std::uint8_t* s = data + instruments_end;
    for (int n = 0; n < data[7] && s; ++n) s = check_song(s, end);
    if (!s) return 1;

    song = data;
    song_length = size;
    song_count = data[7];
    songs = data + instruments_end;
    song_started = false;

    // A clean chip for melodic play: every register cleared, waveforms enabled.
    for (int reg = 0x20; reg <= 0xF5; ++reg) write_fm(reg, 0);
    write_fm(0x08, 0);
    write_fm(0xBD, 0);
    write_fm(0x01, 0x20);
    for (int c = 0; c < SONG_CHANNELS; ++c) {
        channels[c] = {};
        key_off(c);
        attenuate(c);
    }
    return 0;
}

int player_start_song(int number) {
    if (!song || number < 0 || number >= song_count) return 1;
    const std::uint8_t* s = songs;
    const std::uint8_t* end = song + song_length;
    for (int n = 0; n < number; ++n) s = check_song(s, end);
    const int mask = channel_mask(s);
    const std::uint8_t* part = s + 2;
    for (int c = 0; c < SONG_CHANNELS; ++c) {
        channel_state& ch = channels[c];
        if (!(mask & (1 << c))) {
            // A channel that the new song leaves out no longer plays the old one.
            if (ch.key_on) key_off(c);
            ch.part = nullptr;
            continue;
        }
        const std::uint8_t block_fnum_high = ch.block_fnum_high;
        ch = {};
        ch.block_fnum_high = block_fnum_high;
        ch.part = ch.pos = part;
        ch.release_at = NO_RELEASE;
        ch.gap = 1;
        key_off(c);
        attenuate(c);
        part = check_part(part, end);
    }
    song_started = true;
    return 0;
}

void player_tick() {
    if (!song_started) return;
    for (int c = 0; c < SONG_CHANNELS; ++c) {
        channel_state& ch = channels[c];
        if (!ch.part) continue;
        if (ch.wait > 0) {
            --ch.wait;
            if (ch.key_on && ch.wait == ch.release_at) key_off(c);
        }
        run_commands(c);
    }
}

int player_entry(int function, const player_args& args) {
    switch (function) {
        case PLAYER_LOAD_SONG:
            return player_load_song(args.song, args.song_size);
        case PLAYER_START_SONG:
            return player_start_song(args.song_number);
        case PLAYER_TICK:
            player_tick();
            return 0;
        case PLAYER_DETECT:
            return player_detect();
        default:
            return 1;
    }
}

}  // namespace intro
