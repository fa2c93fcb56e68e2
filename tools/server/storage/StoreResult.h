#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tolvar::server {

// How a store call ended. A storage failure is never a "not found" or a
// "taken": the player is told the database is at fault, not their input.
enum class StoreStatus { Done, NotFound, Taken, Failed };

// A write: true when done.
struct StoreWrite {
    StoreStatus status = StoreStatus::Done;
    QString error; // when Failed: what the database said

    explicit operator bool() const { return status == StoreStatus::Done; }
    bool failed() const { return status == StoreStatus::Failed; }
};

// A read of one thing: the thing, none (NotFound), or a storage failure.
template <typename T> class StoreRead {
public:
    StoreRead() : status_(StoreStatus::NotFound) {}
    StoreRead(T value) : value_(std::move(value)), status_(StoreStatus::Done) {}
    static StoreRead failure(QString error) {
        StoreRead r;
        r.status_ = StoreStatus::Failed;
        r.error_ = std::move(error);
        return r;
    }

    StoreStatus status() const { return status_; }
    bool failed() const { return status_ == StoreStatus::Failed; }
    const QString& error() const { return error_; }

    // Found: neither missing nor failed.
    explicit operator bool() const { return value_.has_value(); }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    // What was found, none when missing or failed.
    operator std::optional<T>() const { return value_; }

private:
    std::optional<T> value_;
    StoreStatus status_;
    QString error_;
};

} // namespace tolvar::server
