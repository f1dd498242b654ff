#pragma once

#include <QPointer>
#include <utility>

// The one instance of a window that the program finds again by its class. Qt owns it as it owns
// any object: whoever deletes it leaves the holder empty, and the next get() makes a new one.
template <typename T> class SharedInstance {
public:
    // The live instance, or a new one from make().
    template <typename Make> T* get(Make make)
    {
        if (!object_) {
            object_ = make();
        }
        return object_;
    }

    // The instance if there is one; never makes one.
    T* existing() const { return object_; }

    // The instance is done with (a window that closed for good): forgotten at once, so the next
    // get() makes a new one, and deleted once the current event has returned.
    void retire()
    {
        if (object_) {
            std::exchange(object_, nullptr)->deleteLater();
        }
    }

    // Deletes the instance now; for the end of the run.
    void release() { delete object_.data(); }

private:
    QPointer<T> object_;
};
