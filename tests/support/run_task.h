#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <variant>

namespace qvo::test {

// What a task raised (a task's promise cannot carry a bare exception_ptr as its value).
struct Raised {
    std::exception_ptr error;
};

template <typename T> QCoro::Task<std::variant<T, Raised>> settle(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        co_return Raised{std::current_exception()};
    }
}

inline QCoro::Task<Raised> settle(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
        co_return Raised{};
    } catch (...) {
        co_return Raised{std::current_exception()};
    }
}

// Waits for the task and gives its result, or rethrows what it raised. (QCoro::waitFor alone
// never returns when the task raises.)
template <typename T> T run(QCoro::Task<T> task)
{
    auto outcome = QCoro::waitFor(settle(std::move(task)));
    if (const auto *raised = std::get_if<Raised>(&outcome))
        std::rethrow_exception(raised->error);
    return std::get<T>(std::move(outcome));
}

inline void run(QCoro::Task<> task)
{
    if (const Raised raised = QCoro::waitFor(settle(std::move(task))); raised.error)
        std::rethrow_exception(raised.error);
}

// The message of what the task raised, or an empty text when it completed.
inline QString errorText(QCoro::Task<> task)
{
    const Raised raised = QCoro::waitFor(settle(std::move(task)));
    if (!raised.error)
        return QString();
    try {
        std::rethrow_exception(raised.error);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace qvo::test
