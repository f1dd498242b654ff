/*
 * Captures the call stack as raw return addresses while an exception is being constructed, and
 * turns them into readable names only when Stack() is called. Stack() passes the addresses through
 * describeFrame(), which uses demangle() for symbols as typeName() does for class names. The
 * IOException and NilObjectException constructors end in the RuntimeException one, so they record
 * a stack too.
 */
#include "Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace {

constexpr int maxFrames = 64;

QString demangle(const char* name)
{
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as the deleter. A name it rejects, such
    // as main, is shown as it stands.
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? QString::fromUtf8(text.get()) : QString::fromUtf8(name);
}

QString describeFrame(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_sname) {
        return demangle(info.dli_sname);
    }
    const char* object = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
    const auto base = reinterpret_cast<quintptr>(info.dli_fbase);
    // Without a symbol, the offset into the loaded object identifies the place: address 0x5010 in
    // an object loaded at 0x4000 gives +0x1010.
    return QStringLiteral("%1(+0x%2)")
        .arg(object ? QString::fromUtf8(object + 1) : QStringLiteral("?"))
        .arg(reinterpret_cast<quintptr>(address) - base, 0, 16);
}

bool isExceptionMachinery(const QString& frame)
{
    // The exceptions' own constructors and wrap() are not where the fault is.
    return frame.contains(QLatin1String("Exception::"));
}

QString demangledTypeName(const std::type_info& type)
{
    return demangle(type.name());
}

} // namespace

RuntimeException::RuntimeException(QString message, qint32 errorNumber)
    : message_(std::move(message)), errorNumber_(errorNumber), what_(message_.toUtf8())
{
    frames_.resize(maxFrames);
    frames_.resize(static_cast<size_t>(backtrace(frames_.data(), maxFrames)));
}

QStringList RuntimeException::Stack() const
{
    QStringList stack;
    bool leading = true;
    // frames_[0] is this constructor's own call of backtrace().
    for (size_t i = 1; i < frames_.size(); ++i) {
        // A return address points just past its call; step back into the calling line.
        QString frame = describeFrame(static_cast<char*>(frames_[i]) - 1);
        // Only the unbroken run at the top is skipped; a matching frame further out is kept.
        if (leading && isExceptionMachinery(frame)) {
            continue;
        }
        leading = false;
        stack.append(std::move(frame));
    }
    return stack;
}

QString RuntimeException::typeName() const
{
    return foreignType_.isEmpty() ? demangledTypeName(typeid(*this)) : foreignType_;
}

const char* RuntimeException::what() const noexcept
{
    return what_.constData();
}

RuntimeException RuntimeException::wrap(const std::exception& foreign)
{
    RuntimeException wrapped(QString::fromLocal8Bit(foreign.what()));
    // This names the dynamic type behind the reference. The stack, though, starts at this call,
    // not at the foreign throw.
    wrapped.foreignType_ = demangledTypeName(typeid(foreign));
    return wrapped;
}

IOException::IOException(int errnoValue, const QString& path)
    : IOException(errnoValue, path, QString::fromLocal8Bit(std::strerror(errnoValue)))
{
}

IOException::IOException(int errnoValue, const QString& path, const QString& reason)
    : RuntimeException(QStringLiteral("%1: %2").arg(path, reason), errnoValue)
{
}

NilObjectException::NilObjectException(QString message) : RuntimeException(std::move(message)) {}
