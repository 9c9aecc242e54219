#pragma once

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tavik::print2 {

// The root of every object the print engine makes or hands out. The count
// behind BaseIntrusivePtr is plain: one print run lives on one thread.
class BaseObject {
public:
    BaseObject() = default;
    BaseObject(const BaseObject&) : count_(0) {}
    BaseObject& operator=(const BaseObject&) { return *this; }
    virtual ~BaseObject() = default;
    virtual void dump(std::ostream& out) const;

    void addRef() const { ++count_; }
    // Deletes the object when the last reference goes.
    void release() const;
    std::size_t useCount() const { return count_; }

private:
    mutable std::size_t count_ = 0;
};

// A counted reference to a BaseObject (or a class derived from it).
template <class T>
class BaseIntrusivePtr {
public:
    BaseIntrusivePtr() = default;
    BaseIntrusivePtr(T* p) : p_(p)
    {
        if (p_ != nullptr) p_->addRef();
    }
    BaseIntrusivePtr(const BaseIntrusivePtr& o) : BaseIntrusivePtr(o.p_) {}
    BaseIntrusivePtr(BaseIntrusivePtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    BaseIntrusivePtr(const BaseIntrusivePtr<U>& o) : BaseIntrusivePtr(o.get())
    {
    }
    ~BaseIntrusivePtr() { reset(); }
    BaseIntrusivePtr& operator=(BaseIntrusivePtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset()
    {
        if (p_ != nullptr) std::exchange(p_, nullptr)->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class U>
BaseIntrusivePtr<T> dynamicPointerCast(const BaseIntrusivePtr<U>& p)
{
    return BaseIntrusivePtr<T>(dynamic_cast<T*>(p.get()));
}

// The engine's exception: a message and the source position of the throw.
class PrintException : public std::runtime_error {
public:
    PrintException(const std::string& message, const std::string& sourceFile, int line);
    const std::string& getMessage() const { return message_; }
    const std::string& getSourceFile() const { return sourceFile_; }
    int getLine() const { return line_; }

private:
    std::string message_;
    std::string sourceFile_;
    int line_;
};

// A state that the caller should not have let happen.
class IllegalStateException : public PrintException {
public:
    using PrintException::PrintException;
};

// Splits the text at every byte of the separator set; empty pieces are
// dropped, the others trimmed of blanks.
void PrintUtil_splitStringX(const std::string& text, const std::string& separators, std::vector<std::string>& pieces);

// The names of the engine's own print variables.
const std::string& getTAVIKPRINT2_CONTEXT_PRINT_MODE();
const std::string& getContext_KEY_LETZTER_SB();
const std::string& getPrintOutput_VAR_FIELD_VALUE();
const std::string& getPrintOutput_VAR_FIELD_KZ();
const std::string& getPrintOutput_VAR_FIELD_KZVALUE();
const std::string& getPrintOutput_VAR_FIELD_SB();
const std::string& getPrintOutput_VAR_FIELD_SBKEY();
const std::string& getPrintOutput_VAR_FIELD_MORLAMARKIERUNG();

// Print modes as the engine writes them into getTAVIKPRINT2_CONTEXT_PRINT_MODE.
enum PrintMode : int { PRINT_MODE_UNKNOWN = 0, PRINT_MODE_PREVIEW = 1, PRINT_MODE_LIVE = 2, PRINT_MODE_DEBUG = 3 };

} // namespace tavik::print2
