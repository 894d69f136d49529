/*
 * Computes stock per material and depot on SQLite in one pass over pu00, reading through the raw
 * sqlite3 handle taken from the Qt driver. Materials (unit keys and factors) and the signs of the
 * headers with ch = 1 are first loaded into KeyTable hash tables keyed by trimmed key text. Each
 * line is then filtered by depot, header and material, converted to base units and added with its
 * header's sign into a per-depot slot of its material. Only material and depot pairs that had at
 * least one counted line reach the result. Statement wraps each prepared statement and turns
 * SQLite errors into DbError.
 */
#include "trading/SqliteStockScan.h"

#include "core/Database.h"
#include "core/DbError.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

namespace {

// Keys are 38-character texts; an open-addressing table keeps a lookup to one or two
// cache lines, which is what a pass over a million lines spends its time on.
std::uint64_t hashKey(std::string_view s) {
    // Eight bytes are read at a time through memcpy, which avoids unaligned loads, and the
    // remaining bytes are folded one by one; the final shift mixes the high bits into the low bits
    // that the table mask picks.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, s.data() + i, 8);
        h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    for (; i < s.size(); ++i) h = (h ^ std::uint8_t(s[i])) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// Entries are kept in insertion order in m_entries, while slots hold only a hash and an entry
// index. Nothing is ever removed, so an empty slot always ends a probe. insert does not look for
// the key first: a duplicate adds a second entry that find never returns.
template <class V>
class KeyTable {
public:
    // Takes the smallest power of two, at least 16, that reaches twice n; n = 100 gives 256. The
    // mask needs a power of two.
    void reserve(size_t n) {
        size_t cap = 16;
        while (cap < n * 2) cap <<= 1;
        rehash(cap);
    }
    // The value of `key`, or null.
    V* find(std::string_view key) {
        // A table that has had no insert has no slots and a zero mask, so indexing would read past
        // an empty vector.
        if (m_slots.empty()) return nullptr;
        const std::uint64_t h = hashKey(key);
        // Linear probing; it always ends because at most half the slots are filled.
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.entry == kEmpty) return nullptr;
            // The stored hash is compared first, so most string comparisons are skipped.
            if (slot.hash == h && m_entries[slot.entry].first == key) return &m_entries[slot.entry].second;
        }
    }
    V& insert(std::string_view key, V value) {
        // The table grows before the entry is added, which keeps entries at most half of the
        // slots: the 9th insert into 16 slots doubles it to 32, and the first insert creates 16.
        if ((m_entries.size() + 1) * 2 > m_slots.size()) rehash(std::max<size_t>(16, m_slots.size() * 2));
        // The key is copied because callers pass views into SQLite row buffers that the next step
        // invalidates.
        m_entries.emplace_back(std::string(key), std::move(value));
        place(hashKey(key), std::uint32_t(m_entries.size() - 1));
        // The reference, like a pointer from find, stays valid only until the next insert, which
        // may grow m_entries.
        return m_entries.back().second;
    }
    std::vector<std::pair<std::string, V>>& entries() { return m_entries; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = kEmpty;
    };
    void place(std::uint64_t h, std::uint32_t entry) {
        size_t i = h & m_mask;
        while (m_slots[i].entry != kEmpty) i = (i + 1) & m_mask;
        m_slots[i] = {h, entry};
    }
    // Entries are placed again in index order, so an earlier duplicate stays ahead of a later one
    // on the probe path.
    void rehash(size_t capacity) {
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (std::uint32_t e = 0; e < m_entries.size(); ++e) place(hashKey(m_entries[e].first), e);
    }
    std::vector<Slot> m_slots;
    std::vector<std::pair<std::string, V>> m_entries;
    size_t m_mask = 0;
};

// Calls the text accessor before the byte count, as SQLite requires; NULL reads as empty and
// spaces at both ends are dropped. The view lives only until the next step.
std::string_view textOf(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    std::string_view s(p ? p : "", size_t(sqlite3_column_bytes(st, col)));
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_errcode(db)));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_st; }
    // Returns true for a row and false at the end; any other result code, such as a busy database,
    // throws.
    bool step() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_st))),
                          QString::number(rc));
        return false;
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

// perDepot and seen are indexed by position in the scan's depot list and grow only when a line
// counts, so a material without counted lines keeps them empty; seen tells a zero sum apart from
// no line at all.
struct Material {
    std::string u1, u2, u3;
    double fact2 = 0, fact3 = 0;
    bool wanted = true;
    std::vector<double> perDepot;  // by depot index
    std::vector<bool> seen;
};

}  // namespace

QHash<MaterialDepot, double> scanSqliteStock(Database& db, const StockFilter& filter) {
    // The Qt SQLite driver hands out its connection as a QVariant of type sqlite3*; any other
    // driver is refused.
    const QVariant handle = db.handle().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("not an SQLite connection"));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());

    KeyTable<Material> materials;
    {
        Statement st(h, "SELECT guid, u1guid, u2guid, u3guid, fact2, fact3 FROM mat00");
        while (st.step())
            materials.insert(textOf(st.get(), 0),
                             Material{std::string(textOf(st.get(), 1)), std::string(textOf(st.get(), 2)),
                                      std::string(textOf(st.get(), 3)), sqlite3_column_double(st.get(), 4),
                                      sqlite3_column_double(st.get(), 5)});
    }
    // A material taken from the filter but missing from mat00 gets an entry with empty unit keys,
    // so its lines count only when their unit or nunit column is empty.
    if (!filter.materials.isEmpty()) {
        for (auto& entry : materials.entries()) entry.second.wanted = false;
        for (const Guid& g : filter.materials) {
            const std::string key = g.text().toStdString();
            if (Material* m = materials.find(key))
                m->wanted = true;
            else  // lines of a material that is no longer in the catalogue
                materials.insert(key, Material{});
        }
    }
    // Only invoices count: a line whose header is an order (or missing) is skipped.
    KeyTable<double> sign;
    {
        // typef 0 adds and any other typef subtracts.
        Statement st(h, "SELECT guid, typef FROM Au00 WHERE ch = 1");
        while (st.step())
            sign.insert(textOf(st.get(), 0), sqlite3_column_int(st.get(), 1) == 0 ? 1.0 : -1.0);
    }

    const std::string depotFilter =
        filter.depot ? filter.depot->text().toStdString() : std::string();
    std::vector<std::string> depots;
    Statement st(h, "SELECT pguid, matguid, depGuid, unitguid, nunit, amount, geft FROM pu00");
    sqlite3_stmt* s = st.get();
    // Lines of one document lie together: the last header found is usually the next one.
    std::string lastHeader;
    double lastSign = 0;
    while (st.step()) {
        const std::string_view depot = textOf(s, 2);
        if (!depotFilter.empty() && depot != depotFilter) continue;
        const std::string_view headerKey = textOf(s, 0);
        if (headerKey != lastHeader) {
            const double* found = sign.find(headerKey);
            lastHeader.assign(headerKey);
            lastSign = found ? *found : 0.0;
        }
        if (lastSign == 0) continue;
        const std::string_view matKey = textOf(s, 1);
        Material* found = materials.find(matKey);
        if (!found) {
            // With a filter every filtered key is already in the table, so a material that is not
            // found is not wanted.
            if (!filter.materials.isEmpty()) continue;
            found = &materials.insert(matKey, Material{});
        }
        Material& m = *found;
        if (!m.wanted) continue;
        const std::string_view unit = textOf(s, 3);
        double factor;
        // An empty nunit column counts the line at factor 1, whatever its unit key.
        if (unit == m.u1 || textOf(s, 4).empty())
            factor = 1;
        else if (unit == m.u2)
            factor = m.fact2;
        else if (unit == m.u3)
            factor = m.fact3;
        else
            continue;  // a unit the material does not have: nothing counts, gift neither
        // 4 in the second unit with fact2 = 12 gives 48; the gift, already in base units, is added
        // only when the filter asks for gifts.
        double quantity = sqlite3_column_double(s, 5) * factor;
        if (filter.gifts) quantity += sqlite3_column_double(s, 6);

        size_t d = 0;
        while (d < depots.size() && depots[d] != depot) ++d;
        if (d == depots.size()) depots.emplace_back(depot);
        // Depots this material has not met yet are filled with zero and not seen.
        if (m.perDepot.size() <= d) {
            m.perDepot.resize(depots.size(), 0.0);
            m.seen.resize(depots.size(), false);
        }
        m.perDepot[d] += lastSign * quantity;
        m.seen[d] = true;
    }

    QHash<MaterialDepot, double> result;
    std::vector<Guid> depotGuids;
    for (const std::string& d : depots) depotGuids.push_back(Guid::fromText(QString::fromStdString(d)));
    // The sums are returned unrounded.
    for (const auto& [key, m] : materials.entries()) {
        if (m.perDepot.empty()) continue;
        const Guid material = Guid::fromText(QString::fromStdString(key));
        for (size_t d = 0; d < m.perDepot.size(); ++d)
            if (m.seen[d]) result.insert({material, depotGuids[d]}, m.perDepot[d]);
    }
    return result;
}

}  // namespace tavrix
