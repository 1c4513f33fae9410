#pragma once
// A queue in one block of storage: items go in at the back and leave from the front, and the
// storage is reused round and round. It doubles when full and never shrinks, so a queue that
// holds about the same number of items frame after frame (a trail's points) stops allocating
// once it has grown to that size.

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace aero {

template <class T>
class RingBuffer {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return items_.size(); }

    // Oldest first: [0] is the front, [size() - 1] the back.
    T& operator[](std::size_t i) { return items_[(head_ + i) % items_.size()]; }
    const T& operator[](std::size_t i) const { return items_[(head_ + i) % items_.size()]; }
    const T& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("ring buffer index out of range");
        return (*this)[i];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(T item) {
        if (size_ == items_.size()) grow();
        items_[(head_ + size_) % items_.size()] = std::move(item);
        ++size_;
    }
    void pop_front() {
        head_ = (head_ + 1) % items_.size();
        --size_;
    }
    void clear() { head_ = size_ = 0; }

private:
    void grow() {
        std::vector<T> bigger(items_.empty() ? 16 : items_.size() * 2);
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move((*this)[i]);
        items_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> items_;
    std::size_t head_ = 0, size_ = 0;
};

}  // namespace aero
