#pragma once

#include "core/Guid.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;
struct User;

namespace pricing {

// The nine price columns of a material, in the order every list shows them.
enum class PriceColumn { Price1, Price2, Price3, Salp, Salp2, Salp3, PriceH1, PriceH2, PriceH3 };
constexpr int kPriceColumnCount = 9;
QString columnName(PriceColumn column);  // "price1", ..., "priceH3"
std::optional<PriceColumn> columnNamed(QStringView name);

// The price levels a change works on, each three columns (one per unit).
enum PriceLevel : int {
    Wholesale = 1,      // price1..3 (the purchase prices)
    Retail = 2,         // salp, salp2, salp3
    HalfWholesale = 4,  // priceH1..3
};
// The levels named on the command line: "wholesale", "retail", "half-wholesale".
std::optional<int> levelNamed(QStringView name);

// A bulk change as the user asked for it, checked.
struct PriceChange {
    bool lower = false;    // raise otherwise
    bool percent = true;   // by a percentage, otherwise by an amount
    double figure = 0;     // the percentage or the amount
    int levels = 0;        // PriceLevel flags
    Guid category;         // scope: the category's own materials (null: none chosen)
    Guid material;         // scope: one material; wins over the category
};

// Reads the window's (or the command line's) input into a change, checking in order:
// the percentage when it is chosen, the amount when it is chosen (empty or not a
// number), at least one level. Throws UserError with the message of the first failure.
PriceChange checkedPriceChange(bool lower, bool percent, QStringView percentText,
                               QStringView amountText, int levels, const Guid& category,
                               const Guid& material);

// The new value of one price under a change (p as read, an empty price counting as 0).
double changedPrice(const PriceChange& change, double p);
// The new value of one price under a repricing from oldRate to newRate.
double repricedPrice(double oldRate, double newRate, double p);

// One price cell a run touches.
struct PriceCell {
    enum class Status { Change, Restore, Kept };
    Guid material;
    QString matnum;
    QString matname;
    int mn = 0;
    PriceColumn column = PriceColumn::Price1;
    double oldValue = 0;  // the value now
    double newValue = 0;  // the value the run writes (kept cells: the value now)
    Status status = Status::Change;
};
QString statusName(PriceCell::Status status);  // "change", "restore", "kept"

// What a run would do or did: the cells by material (mn, matnum, key) and column.
struct PriceRun {
    QList<PriceCell> cells;
    Guid batch;  // the recorded batch; null for a preview or a run that changed nothing
    int num = 0;

    int changedCells() const;
    int changedMaterials() const;  // materials with at least one changed cell
    int keptCells() const;
};

enum class BatchKind : int { Change = 0, Repricing = 1, Undo = 2 };

// One recorded run.
struct PriceBatch {
    Guid guid;
    int num = 0;
    BatchKind kind = BatchKind::Change;
    QDateTime cdate;
    Guid user;
    int cells = 0;
    Guid undoes;       // null unless an undo
    double oldRate = 0;  // 0: the run carries no rates
    double newRate = 0;
    QString notes;
    bool undone = false;  // a later undo names it
};

// A repricing as asked: the old rate typed (only used while none is stored), the new
// rate, and the category left out (null: none).
struct Repricing {
    std::optional<double> typedOldRate;
    double newRate = 0;
    Guid exceptCategory;
};

// Reads the repricing window's two rates: the stored rate wins over the typed old
// one; a missing, unreadable or non-positive rate is refused with its message.
Repricing checkedRepricing(const std::optional<double>& storedRate, QStringView oldText,
                           QStringView newText, const Guid& exceptCategory);

// Bulk price changes, repricing by the exchange rate, their record and their undoing.
// Every run that writes does so in one unit of work, the material rows read locked
// (in key order on PostgreSQL; SQLite's write transaction admits one writer), so an
// invoice saving purchase prices meanwhile is neither lost nor overwritten. Each
// changed cell is recorded with its old and new value; a run that changes nothing
// writes nothing.
class PriceChanges {
public:
    explicit PriceChanges(Database& db) : m_db(db) {}

    PriceRun preview(const PriceChange& change);
    // Needs the material-prices permission.
    PriceRun apply(const PriceChange& change, const User& user);

    // Every cell the batch changed: still holding its new value (restore) or changed
    // since (kept). Throws UserError for an unknown batch or one undone already.
    PriceRun previewUndo(const Guid& batch);
    // Needs the material-prices permission. Recorded as a batch of its own.
    PriceRun undo(const Guid& batch, const User& user);
    // The latest change or repricing not yet undone.
    std::optional<PriceBatch> latestUndoable();

    // The rate of the last repricing as the database holds it.
    std::optional<double> storedRate();
    // The same, else the first line of the workstation's Default5.txt (`default5Path`).
    std::optional<double> currentRate(const QString& default5Path);

    PriceRun previewRepricing(const Repricing& r, const QString& default5Path);
    // Rewrites Default5.txt with the new rate after the commit.
    PriceRun reprice(const Repricing& r, const User& user, const QString& default5Path);

    QList<PriceBatch> batches();

private:
    PriceRun compute(const PriceChange& change, bool lock);
    PriceRun computeUndo(const Guid& batch, bool lock);
    PriceRun computeRepricing(double oldRate, double newRate, const Guid& except, bool lock);
    double oldRateFor(const Repricing& r, const QString& default5Path);
    void record(PriceRun& run, BatchKind kind, const Guid& user, const Guid& undoes,
                double oldRate, double newRate, const QString& notes);
    void writeLines(const Guid& batch, const QList<const PriceCell*>& lines);
    void updateFromArrays(const QList<const PriceCell*>& changed, const bool (&used)[kPriceColumnCount]);

    Database& m_db;
};

// The messages of the pricing windows and commands.
namespace pricing_messages {
QString percentMissing();
QString amountMissing();
QString noLevel();
QString oldRateMissing();
QString newRateMissing();
QString undoneAlready();
QString nothingToUndo();
QString unknownBatch();
QString noPermission();
}  // namespace pricing_messages

}  // namespace pricing
}  // namespace tavrix
