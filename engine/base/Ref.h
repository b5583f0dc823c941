#pragma once
// Reference counting with an autorelease pool drained at the end of every frame.
#include <cstddef>
#include <utility>

namespace rl {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: the frame's walks retain and release around every callback.
    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    // Hands the caller's reference to the current pool; released when the pool drains.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

    // Number of Ref objects alive in the process (tests watch it for leaks).
    static long liveObjects();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// The pool objects go to on autorelease(); the director drains it after each frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    static void drain();
    static std::size_t pending();
};

// An owning handle: holds one reference for as long as it points at an object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Factory helper: new object, initialised with init(args...), autoreleased; nullptr when init fails.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* t = new T();
    if (!t->init(std::forward<Args>(args)...)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

}  // namespace rl
