#pragma once
// The few C++20 library pieces the browser build's standard library (emscripten's libc++) lacks, each
// taken from the standard library wherever it has it, so the desktop build uses the real thing.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace plat::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace plat::coro
#else
#include <experimental/coroutine>
namespace plat::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace plat::coro
#endif

namespace plat {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// std::from_chars, for floating-point numbers too.
template <class N>
std::from_chars_result FromChars(const char* first, const char* last, N& value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<N>) {
        // strtod also reads leading blanks, a '+' and hexadecimal; from_chars reads none of them (a
        // "0x" is the number 0 followed by the rest).
        const char* digits = first != last && *first == '-' ? first + 1 : first;
        if (digits == last || *digits == ' ' || *digits == '+' || (*digits >= '\t' && *digits <= '\r'))
            return {first, std::errc::invalid_argument};
        if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            value = N(0);
            return {digits + 1, std::errc()};
        }
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const double read = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
        value = N(read);
        return {stop, std::errc()};
    } else {
        return std::from_chars(first, last, value);
    }
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace plat
