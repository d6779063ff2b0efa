// A value that few objects of a class carry, held apart so that the many others stay small:
// a copyable box that holds nothing until the value is set, and reads as T() meanwhile.
#pragma once

#include <memory>
#include <utility>

namespace cad {

template <class T>
class Apart {
public:
    Apart() = default;
    Apart(const Apart& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Apart(Apart&&) noexcept = default;
    Apart& operator=(const Apart& o)
    {
        if (this != &o)
            p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    Apart& operator=(Apart&&) noexcept = default;
    Apart& operator=(T value)
    {
        edit() = std::move(value);
        return *this;
    }

    const T& get() const { return p_ ? *p_ : none(); }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    // The value to change, made when none is held.
    T& edit()
    {
        if (!p_)
            p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() { p_.reset(); }
    bool held() const { return p_ != nullptr; }

private:
    static const T& none()
    {
        static const T value{};
        return value;
    }
    std::unique_ptr<T> p_;
};

} // namespace cad
