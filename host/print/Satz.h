#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The records in which a print sets things aside (Zeilenablage,
// Werteablage): each kind of record has one description of its members,
// a function template that a writer and a reader both run, so that what
// is written and what is read cannot drift apart.
namespace tavik::host::engine {

// The members of an aggregate, counted: a record's description names each
// of them, and a static_assert on the count keeps a member that is added
// later from being left out of it.
namespace satz {
struct Beliebig {
    template <class T>
    operator T() const;
};
template <class T, class... A>
constexpr std::size_t anzahlFelder()
{
    if constexpr (requires { T{A{}..., Beliebig{}}; })
        return anzahlFelder<T, A..., Beliebig>();
    else
        return sizeof...(A);
}
} // namespace satz

// The bytes a number takes at most (seven bits a byte).
inline constexpr std::size_t kLaengsteZahl = 10;

// The styles a table holds at most: beyond them a style is written out
// wherever it stands, so that records of ever new styles cannot make the
// table grow with them.
inline constexpr std::size_t kStile = 4096;

// Writes a record as its description names its members: numbers in as few
// bytes as they need (the differences to those of the record before where
// the description says so), texts with their length. A style, a group of
// members that many records share, is written once and then named by its
// number in a table that the reader builds as it reads.
class SatzSchreiber {
public:
    void wahr(bool w) { zahl(w ? 1u : 0u); }
    template <class T>
    void zahl(const T& wert)
    {
        if constexpr (std::is_floating_point_v<T>) {
            char bytes[sizeof wert];
            std::memcpy(bytes, &wert, sizeof wert);
            out_.append(bytes, sizeof wert);
        } else if constexpr (std::is_enum_v<T>) {
            zahl(static_cast<int64_t>(wert));
        } else if constexpr (std::is_signed_v<T>) {
            const auto w = static_cast<int64_t>(wert);
            ohneVorzeichen((static_cast<uint64_t>(w) << 1) ^ static_cast<uint64_t>(w >> 63));
        } else {
            ohneVorzeichen(static_cast<uint64_t>(wert));
        }
    }
    // A number as its difference to the one before it in this place.
    void folge(const int32_t& wert, int32_t& davor)
    {
        zahl(static_cast<int64_t>(wert) - davor);
        davor = wert;
    }
    void text(const std::string& t)
    {
        ohneVorzeichen(t.size());
        out_ += t;
    }
    template <class T, class F>
    void liste(const std::vector<T>& werte, F&& jeder)
    {
        ohneVorzeichen(werte.size());
        for (const T& w : werte) jeder(w);
    }
    // The styles met so far, by their bytes, and their numbers (from 1).
    using Stile = std::map<std::string, uint64_t, std::less<>>;
    template <class T, class F>
    void stil(Stile& stile, const T& wert, F&& beschreibe);

    std::string& bytes() { return out_; }

private:
    void ohneVorzeichen(uint64_t w)
    {
        while (w >= 0x80) {
            out_ += static_cast<char>((w & 0x7F) | 0x80);
            w >>= 7;
        }
        out_ += static_cast<char>(w);
    }

    std::string out_;
};

// Reads what SatzSchreiber wrote, by the same description. A record that
// ends too soon or holds what no writer writes throws Kaputt.
class SatzLeser {
public:
    struct Kaputt {};

    explicit SatzLeser(std::string_view bytes) : in_(bytes) {}
    bool amEnde() const { return pos_ == in_.size(); }
    // The bytes read so far.
    std::size_t gelesen() const { return pos_; }

    void wahr(bool& w) { w = ohneVorzeichen(1) != 0; }
    template <class T>
    void zahl(T& wert)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (in_.size() - pos_ < sizeof wert) throw Kaputt{};
            std::memcpy(&wert, in_.data() + pos_, sizeof wert);
            pos_ += sizeof wert;
        } else if constexpr (std::is_enum_v<T>) {
            int64_t w = 0;
            zahl(w);
            wert = static_cast<T>(w);
        } else if constexpr (std::is_signed_v<T>) {
            const uint64_t u = ohneVorzeichen(UINT64_MAX);
            const auto w = static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
            if (w < std::numeric_limits<T>::min() || w > std::numeric_limits<T>::max()) throw Kaputt{};
            wert = static_cast<T>(w);
        } else {
            const uint64_t u = ohneVorzeichen(std::numeric_limits<T>::max());
            wert = static_cast<T>(u);
        }
    }
    void folge(int32_t& wert, int32_t& davor)
    {
        int64_t differenz = 0;
        zahl(differenz);
        const int64_t w = static_cast<int64_t>(davor) + differenz;
        if (w < INT32_MIN || w > INT32_MAX) throw Kaputt{};
        wert = davor = static_cast<int32_t>(w);
    }
    void text(std::string& t)
    {
        const std::size_t n = laengeHoechstensRest();
        t.assign(in_.data() + pos_, n);
        pos_ += n;
    }
    template <class T, class F>
    void liste(std::vector<T>& werte, F&& jeder)
    {
        // Each element takes a byte at least: a count beyond the bytes left
        // is damage, not a reason to allocate.
        const std::size_t n = laengeHoechstensRest();
        werte.clear();
        werte.resize(n);
        for (T& w : werte) jeder(w);
    }
    // The styles met so far, by their numbers less 1.
    using Stile = std::vector<std::string>;
    template <class T, class F>
    void stil(Stile& stile, T& wert, F&& beschreibe);

private:
    // A length or a count, which the bytes left after it must hold.
    std::size_t laengeHoechstensRest()
    {
        const uint64_t n = ohneVorzeichen(UINT64_MAX);
        if (n > in_.size() - pos_) throw Kaputt{};
        return static_cast<std::size_t>(n);
    }
    uint64_t ohneVorzeichen(uint64_t hoechstens)
    {
        uint64_t w = 0;
        for (int schieben = 0;; schieben += 7) {
            if (pos_ == in_.size() || schieben > 63) throw Kaputt{};
            const auto b = static_cast<unsigned char>(in_[pos_++]);
            w |= static_cast<uint64_t>(b & 0x7F) << schieben;
            if ((b & 0x80) == 0) break;
        }
        if (w > hoechstens) throw Kaputt{};
        return w;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
};

template <class T, class F>
void SatzSchreiber::stil(Stile& stile, const T& wert, F&& beschreibe)
{
    SatzSchreiber eigen;
    beschreibe(eigen, wert);
    if (const auto it = stile.find(eigen.out_); it != stile.end()) {
        ohneVorzeichen(it->second);
        return;
    }
    // 0 and the style itself, which takes the next number while the table
    // has room.
    ohneVorzeichen(0);
    text(eigen.out_);
    if (stile.size() < kStile) stile.emplace(std::move(eigen.out_), stile.size() + 1);
}

template <class T, class F>
void SatzLeser::stil(Stile& stile, T& wert, F&& beschreibe)
{
    const uint64_t nr = ohneVorzeichen(stile.size());
    if (nr == 0) {
        std::string b;
        text(b);
        SatzLeser eigen(b);
        beschreibe(eigen, wert);
        if (!eigen.amEnde()) throw Kaputt{};
        if (stile.size() < kStile) stile.push_back(std::move(b));
        return;
    }
    SatzLeser eigen(stile[static_cast<std::size_t>(nr - 1)]);
    beschreibe(eigen, wert);
}

} // namespace tavik::host::engine
