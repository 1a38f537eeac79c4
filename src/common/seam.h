#pragma once

#include <functional>
#include <utility>

// One piece of behaviour that reaches outside the program (a modal box, the
// desktop, the end of the process) and that a test must be able to replace.
// The program calls the seam; a test puts its own function in place for as
// long as an Override lives, and the one before comes back when it goes.
template <typename Signature> class Seam;

template <typename Result, typename... Args> class Seam<Result(Args...)> {
public:
    using Function = std::function<Result(Args...)>;

    explicit Seam(Function real)
        : m_real(std::move(real)) {}
    Seam(const Seam &) = delete;
    Seam &operator=(const Seam &) = delete;

    Result operator()(Args... args) const {
        return (m_replacement ? m_replacement : m_real)(std::forward<Args>(args)...);
    }

    class Override {
    public:
        Override(Seam &seam, Function replacement)
            : m_seam(seam)
            , m_previous(std::exchange(seam.m_replacement, std::move(replacement))) {}
        ~Override() { m_seam.m_replacement = std::move(m_previous); }
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;

    private:
        Seam &m_seam;
        Function m_previous;
    };

private:
    Function m_real;
    Function m_replacement;
};
