#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace viewer {

// A table that only grows, in blocks that never move: one thread appends, another reads the
// entries below a count the writer has published. Nothing is copied as it grows, so the
// memory is the entries themselves and at most one block not yet full; the block table is
// taken from the system untouched, so what is not used costs nothing.
template <typename T, std::size_t BLOCK, std::size_t BLOCKS>
class grow_table {
  public:
    static constexpr std::size_t capacity = BLOCK * BLOCKS;

    grow_table() : blocks_(static_cast<T**>(std::calloc(BLOCKS, sizeof(T*)))) {}
    ~grow_table() {
        if (!blocks_) return;
        for (std::size_t b = 0; b < BLOCKS && blocks_[b]; ++b) delete[] blocks_[b];
        std::free(blocks_);
    }
    grow_table(const grow_table&) = delete;
    grow_table& operator=(const grow_table&) = delete;

    // The writer's side. Room after the last entry, within its block: null when the table is
    // full or a block cannot be had.
    T* tail(std::size_t& room) {
        std::size_t n = size_;
        if (!blocks_ || n == capacity) return nullptr;
        T*& block = blocks_[n / BLOCK];
        if (!block) block = new (std::nothrow) T[BLOCK];
        if (!block) return nullptr;
        room = BLOCK - n % BLOCK;
        return block + n % BLOCK;
    }
    // The first count entries of the room are written.
    void grow(std::size_t count) { size_ += count; }
    bool append(const T& value) {
        std::size_t room;
        T* at = tail(room);
        if (!at) return false;
        *at = value;
        grow(1);
        return true;
    }
    std::size_t size() const { return size_; }
    // Makes the entries written so far visible to the reader.
    void publish() { published_.store(size_, std::memory_order_release); }

    // The reader's side: entries below published().
    std::size_t published() const { return published_.load(std::memory_order_acquire); }
    const T& operator[](std::size_t n) const { return blocks_[n / BLOCK][n % BLOCK]; }
    // Entry n and how many entries follow it in the same block (itself included).
    const T* run(std::size_t n, std::size_t& count) const {
        count = BLOCK - n % BLOCK;
        return blocks_[n / BLOCK] + n % BLOCK;
    }

  private:
    T** blocks_;
    std::size_t size_ = 0;
    std::atomic<std::size_t> published_{0};
};

}  // namespace viewer
