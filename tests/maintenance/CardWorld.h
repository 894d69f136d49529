/*
 * Provides a shared fixture for repair-card tests and helpers for running the command-line tool.
 * CardWorld's members are initialised in declaration order: the shop and its database exist before
 * the store, and each category is made before the categories and materials placed under it. draft
 * and example build card drafts from those rows, and save and load go through the CardStore as the
 * users-table user. cli runs tavrix-cli against the world's shop home and captures its exit code
 * and output, while writeJson prepares input files for commands that read JSON.
 */
#pragma once

// One workshop for the repair-card tests: a customer, a depot, a devices category with
// a device, a brand and a model, a fault, a parts category (with a sub-category) holding
// three parts, a material outside it, the wages account, two technicians and two works.
#include "core/Transaction.h"
#include "maintenance/CardStore.h"
#include "support/TestShop.h"
#include "trading/InvoiceFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace tavrix::test {

// Inserts category n and links it in TreeView under parent (Guid::zero() at the top), using the
// next free TreeView num as both num and id; levl is always written as 1 and ParentId as -1,
// whatever the parent.
inline Guid addCategoryUnder(Database& db, int n, const QString& name, const Guid& parent) {
    const Guid c = insertReturningGuid(
        db, QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?)"), {QString::number(n), n, name});
    const int num = db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
    db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, TypeNode) "
                           "VALUES(?, ?, 1, ?, ?, -1, 0)"),
            {c, parent, num, num});
    return c;
}

// Adds the material through addMaterial with the given sale price, default 12, then moves it into
// category with a separate UPDATE.
inline TestMaterial addMaterialIn(Database& db, const QString& number, const QString& name, const Guid& category,
                                  double salePrice = 12) {
    MaterialSpec s;
    s.number = number;
    s.name = name;
    s.salp = salePrice;
    const TestMaterial m = addMaterial(db, s);
    db.exec(QStringLiteral("UPDATE mat00 SET catguid = ? WHERE guid = ?"), {category, m.guid});
    return m;
}

struct CardWorld {
    TestShop shop;
    // A reference into shop, valid because shop is declared, and so built, first; every later
    // initialiser depends on it.
    Database& db = shop.db();
    CardStore store{db};
    // Reads the guid from the users table, which in a fresh shop holds only the first user.
    Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
    Guid customer = addCounterparty(db, 1, 12, QStringLiteral("سامر"));
    Guid supplier = addCounterparty(db, 0, 13, QStringLiteral("مورد"));
    Guid depot = addDepot(db, 1);
    // The device tree is three deep: devices at the top, device under it and brand under device,
    // with the model material in brand.
    Guid devices = addCategoryUnder(db, 10, QStringLiteral("اجهزة"), Guid::zero());
    Guid device = addCategoryUnder(db, 11, QStringLiteral("موبايل"), devices);
    Guid brand = addCategoryUnder(db, 12, QStringLiteral("سامسونج"), device);
    TestMaterial model = addMaterialIn(db, QStringLiteral("500"), QStringLiteral("جالاكسي"), brand);
    // The fault is tied to the device category, not to the brand or model.
    Guid problem = insertReturningGuid(db, QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS, NotesL) "
                                                          "VALUES(1, ?, ?, ?)"),
                                       {device, QStringLiteral("شاشة"), QStringLiteral("الشاشة لا تعمل")});
    Guid partsCategory = addCategoryUnder(db, 20, QStringLiteral("قطع"), Guid::zero());
    Guid screens = addCategoryUnder(db, 21, QStringLiteral("شاشات"), partsCategory);
    // part1 and part3 sit directly in partsCategory and part2 in its screens sub-category; outside
    // lies under devices, and wages under Guid::zero().
    TestMaterial part1 = addMaterialIn(db, QStringLiteral("601"), QStringLiteral("بطارية"), partsCategory);
    TestMaterial part2 = addMaterialIn(db, QStringLiteral("602"), QStringLiteral("شاشة"), screens);
    TestMaterial part3 = addMaterialIn(db, QStringLiteral("603"), QStringLiteral("سماعة"), partsCategory);
    TestMaterial outside = addMaterialIn(db, QStringLiteral("700"), QStringLiteral("خارج القطع"), devices);
    TestMaterial wages = addMaterialIn(db, QStringLiteral("900"), QStringLiteral("اجور صيانة"), Guid::zero());
    Guid tech1 = insertReturningGuid(db, QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(1, ?)"),
                                     {QStringLiteral("احمد")});
    Guid tech2 = insertReturningGuid(db, QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(2, ?)"),
                                     {QStringLiteral("خالد")});
    Guid work1 = insertReturningGuid(db, QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(1, ?)"),
                                     {QStringLiteral("تبديل شاشة")});
    Guid work2 = insertReturningGuid(db, QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(2, ?)"),
                                     {QStringLiteral("فحص")});

    // A complete open card without lines.
    CardDraft draft() const {
        // A fixed delivery date keeps the draft identical on every run; profit, discount and the
        // line lists stay at their defaults.
        CardDraft d;
        d.customer = customer;
        d.device = device;
        d.brand = brand;
        d.model = model.guid;
        d.problem = problem;
        d.depot = depot;
        d.partsCategory = partsCategory;
        d.wagesAccount = wages.guid;
        d.deliveryDate = QDate(2026, 12, 20);
        return d;
    }
    // Amount and price are passed as text, the form the draft holds them in.
    static CardPartLine part(const TestMaterial& m, const QString& amount, const QString& price) {
        CardPartLine p;
        p.material = m.guid;
        p.amount = amount;
        p.price = price;
        return p;
    }
    static CardWorkLine work(const Guid& technician, const Guid& w, const QString& wage) {
        CardWorkLine l;
        l.technician = technician;
        l.work = w;
        l.wage = wage;
        return l;
    }
    // The card of the billing example: profit 9, parts 1 x 10, 2 x 20, 1 x 5, wages 15 +
    // 25, discount 5; its total is 99.
    CardDraft example() const {
        CardDraft d = draft();
        d.profit = QStringLiteral("9");
        d.discount = QStringLiteral("5");
        // Parts 1 × 10 + 2 × 20 + 1 × 5 = 55 and wages 15 + 25 = 40 make 95, and the stated total
        // 99 matches 95 + 9 profit − 5 discount.
        d.parts = {part(part1, "1", "10"), part(part2, "2", "20"), part(part3, "1", "5")};
        d.works = {work(tech1, work1, "15"), work(tech2, work2, "25")};
        d.accessories = {CardAccessory{{}, 1, QStringLiteral("شاحن")}};
        return d;
    }
    SavedCard save(const CardDraft& d) { return store.save(d, user); }
    // Dereferences the optional returned by load, so it must only be given a guid that was saved.
    LoadedCard load(const Guid& g) { return *store.load(g); }
};

// tavrix-cli run on a workshop's shop, as the command-line tests call it.
struct CliRun {
    int code = -1;
    QString out, err;
};

// The CLI binary is expected next to the test executable.
inline QString cliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"); }

inline QStringList withHome(CardWorld& w, const QStringList& args) {
    // Puts --home and the shop's home directory before the given arguments, so the tool opens this
    // world's shop.
    return QStringList{QStringLiteral("--home"), w.shop.home().dir()} + args;
}

inline CliRun cli(CardWorld& w, const QStringList& args) {
    QProcess p;
    p.start(cliPath(), withHome(w, args));
    // Waits at most 120000 ms, then reads the exit code and both output streams, decoding them as
    // UTF-8.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Writes `o` to a new file in `dir` for a command that reads JSON, and returns its path.
inline QString writeJson(const QTemporaryDir& dir, const QJsonObject& o) {
    // The counter is shared by every call, so the files get names input1.json, input2.json and so
    // on, even across different directories.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("input%1.json").arg(++n));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // QJsonDocument::toJson writes indented JSON by default.
    f.write(QJsonDocument(o).toJson());
    return path;
}

}  // namespace tavrix::test
