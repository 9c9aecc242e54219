#pragma once

namespace tavik::util {

// A value each thread keeps for itself from one use to the next, such as
// the room one run leaves for the thread's next run. get() gives the
// thread's value, made at its first use, and null once it was destroyed as
// the thread ends: an object that ends after it (one held by another
// thread-local value, say) then finds nothing to take from or give back to,
// instead of touching a destroyed value. Tag keeps two spares of one type
// apart.
template <class T, class Tag = T>
class ThreadSpare {
public:
    static T* get()
    {
        if (gone()) return nullptr;
        thread_local Holder holder;
        return &holder.value;
    }

private:
    struct Holder {
        T value;
        // Set before the value ends, for what the value's end sets off.
        ~Holder() { gone() = true; }
    };
    static bool& gone()
    {
        thread_local bool ended = false;
        return ended;
    }
};

} // namespace tavik::util
