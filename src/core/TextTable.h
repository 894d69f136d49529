#pragma once

// Distinct texts numbered 0, 1, 2, ... in the order first met: for readers that meet a
// few thousand keys, unit names or dates a million times and turn each distinct text
// into its value once. Open addressing on a 64-bit hash of the bytes, so a text met
// before costs its hash and one comparison of its bytes.
#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>
#include <vector>

namespace tavrix {

class TextTable {
public:
    static constexpr int kAbsent = -1;

    // The number of the text, or kAbsent when it was never inserted.
    int find(const char* data, qsizetype size) const {
        if (m_slots.empty()) return kAbsent;
        const quint64 h = hash(data, size);
        const quint32 tag = quint32(h >> 32);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.id == kAbsent) return kAbsent;
            if (s.tag == tag && equals(s, data, size)) return s.id;
        }
    }

    // The number of the text; a new text gets the next number and `added` is set.
    int insert(const char* data, qsizetype size, bool& added) {
        if ((count() + 1) * 2 > qsizetype(m_slots.size())) grow();
        const quint64 h = hash(data, size);
        const quint32 tag = quint32(h >> 32);
        std::size_t i = h & m_mask;
        for (;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.id == kAbsent) break;
            if (s.tag == tag && equals(s, data, size)) {
                added = false;
                return s.id;
            }
        }
        const int id = int(count());
        m_slots[i] = Slot{tag, id, quint32(m_bytes.size()), quint32(size)};
        m_bytes.insert(m_bytes.end(), data, data + size);
        m_starts.push_back(qsizetype(m_bytes.size()));
        added = true;
        return id;
    }

    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    QByteArrayView text(int id) const {
        return QByteArrayView(m_bytes.data() + m_starts[id], m_starts[id + 1] - m_starts[id]);
    }

    // Any bytes, eight at a time; spreads row keys (random hexadecimal text) as well as
    // short names and dates.
    static quint64 hash(const char* data, qsizetype size) {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(size);
        while (size >= 8) {
            quint64 w;
            std::memcpy(&w, data, 8);
            h = mix(h ^ w);
            data += 8;
            size -= 8;
        }
        if (size > 0) {
            quint64 w = 0;
            std::memcpy(&w, data, std::size_t(size));
            h = mix(h ^ w);
        }
        h ^= h >> 29;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 32);
    }

private:
    // A slot holds where its text is, so that a hit reads the slot and the text only.
    struct Slot {
        quint32 tag = 0;  // the hash's high half
        int id = kAbsent;
        quint32 start = 0, size = 0;
    };

    static quint64 mix(quint64 x) {
        x *= 0xBF58476D1CE4E5B9ull;
        return x ^ (x >> 31);
    }
    bool equals(const Slot& s, const char* data, qsizetype size) const {
        return qsizetype(s.size) == size && (size == 0 || std::memcmp(m_bytes.data() + s.start, data, std::size_t(size)) == 0);
    }
    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.id == kAbsent) continue;
            const quint64 h = hash(m_bytes.data() + s.start, qsizetype(s.size));
            std::size_t i = h & m_mask;
            while (m_slots[i].id != kAbsent) i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::vector<qsizetype> m_starts{0};
    std::vector<char> m_bytes;
};

// Values made once per distinct text, kept by the text's number.
template <typename T>
class TextCache {
public:
    // The value of the text, made by make(QByteArrayView) when first met.
    template <typename Make>
    int idOf(const char* data, qsizetype size, Make&& make) {
        bool added = false;
        const int id = m_table.insert(data, size, added);
        if (added) m_values.push_back(make(QByteArrayView(data, size)));
        return id;
    }
    const T& operator[](int id) const { return m_values[std::size_t(id)]; }
    QByteArrayView text(int id) const { return m_table.text(id); }
    qsizetype count() const { return m_table.count(); }

private:
    TextTable m_table;
    std::vector<T> m_values;
};

}  // namespace tavrix
