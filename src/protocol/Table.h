#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvar {

// A table indexed from 1, as every game table is. An index outside 1..N is a
// programming error: handlers check indices from the server before using them.
template <typename T, int N> class Table {
public:
    T& operator[](int i) { return items_[check(i)]; }
    const T& operator[](int i) const { return items_[check(i)]; }

    static constexpr int size() { return N; }
    static constexpr bool inRange(int i) { return i >= 1 && i <= N; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void fill(const T& value) { items_.fill(value); }
    bool operator==(const Table&) const = default;

private:
    static std::size_t check(int i) {
        if (!inRange(i)) [[unlikely]]
            outOfRange(i);
        return static_cast<std::size_t>(i - 1);
    }
    [[noreturn]] static void outOfRange(int i) {
        throw std::out_of_range("table index " + std::to_string(i) + " outside 1.." +
                                std::to_string(N));
    }
    std::array<T, N> items_{};
};

// The one table whose bounds change at run time (the class list).
template <typename T> class DynamicTable {
public:
    T& operator[](int i) { return items_.at(check(i)); }
    const T& operator[](int i) const { return items_.at(check(i)); }
    int size() const { return static_cast<int>(items_.size()); }
    bool inRange(int i) const { return i >= 1 && i <= size(); }
    void rebuild(int count) { items_.assign(static_cast<std::size_t>(count < 0 ? 0 : count), T{}); }

private:
    std::size_t check(int i) const {
        if (!inRange(i))
            throw std::out_of_range("table index " + std::to_string(i) + " outside 1.." +
                                    std::to_string(size()));
        return static_cast<std::size_t>(i - 1);
    }
    std::vector<T> items_;
};

} // namespace tolvar
