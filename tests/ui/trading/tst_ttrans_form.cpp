// The transfer window offscreen: the grid's keys and lookups, the four refusals, saving,
// loading with the stored date and notes, navigation, and a row emptied by a failed
// lookup keeping its stored line.
#include "../../trading/TransferFixture.h"
#include "../widgets/Typing.h"
#include "core/Session.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/WindowModes.h"
#include "ui/trading/TTrans_Form.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::ui;

namespace {

using Col = TTrans_Form::Column;

// Runs three rounds of pending events so that work posted by a key or a click, such as an opening
// modal or a deferred focus move, has finished before the test inspects the window.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Joins the text of every non-empty label in the modal, one per line, so a refusal's message can
// be read without knowing which label holds it; labels with no text, such as an icon, are skipped.
QString messageText(QWidget* modal) {
    QStringList texts;
    for (QLabel* l : modal->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts.join(u'\n');
}

// A fresh shop for each test: two depots numbered 1 and 2, and three materials, two of which share
// a name prefix so that a name lookup finds more than one match.
struct Shop {
    TestShop shop;
    Session& session = shop.session();
    Database& db = *session.db;
    TestMaterial sugar, fineSugar, oil;
    // Members initialise in declaration order, so db is bound before these addDepot calls run, and
    // the depots exist before the constructor body adds the materials.
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);

    Shop() {
        // One spec is reused for all three materials, so a field set for one carries over to the
        // next; fineSugar sets defaultUnit to 2, and oil has to put it back to 1.
        MaterialSpec s;
        s.number = QStringLiteral("100");
        s.name = QStringLiteral("سكر");
        sugar = addMaterial(db, s);
        s.number = QStringLiteral("110");
        s.name = QStringLiteral("سكر ناعم");
        s.defaultUnit = 2;
        fineSugar = addMaterial(db, s);
        s.number = QStringLiteral("200");
        s.name = QStringLiteral("زيت");
        s.defaultUnit = 1;
        oil = addMaterial(db, s);
    }

    // Non-modal so that show returns control to the test; the window is made active and settled so
    // that synthetic keys reach its widgets.
    std::unique_ptr<TTrans_Form> open() {
        auto w = std::make_unique<TTrans_Form>(session, WindowModes{});
        w->setModal(false);
        w->show();
        QApplication::setActiveWindow(w.get());
        settle();
        return w;
    }
    // Writes a draft directly through TransferStore under the session's user, without the window;
    // the tests use it to seed transfers before opening the window.
    SavedTransfer save(const TransferDraft& d) { return TransferStore(db).save(d, session.userGuid()); }
};

EditGrid* gridOf(TTrans_Form* w) { return w->findChild<EditGrid*>(QStringLiteral("STRTrans")); }
// Rows here count from 1 as the tests write them, and are converted to the model's 0-based rows.
QString cell(TTrans_Form* w, int row, int column) { return gridOf(w)->gridModel()->text(row - 1, column); }

// Types into a cell (rows from 1) and presses Enter.
void typeCell(TTrans_Form* w, int row, int column, const QString& text) {
    EditGrid* grid = gridOf(w);
    // Activation and focus must come first because typeText sends each key to the focused child of
    // the grid; goTo takes a 0-based row.
    QApplication::setActiveWindow(w);
    grid->setFocus();
    grid->goTo(row - 1, column);
    typeText(grid, text);
    // Enter goes to whatever has focus; once the first key has opened the cell editor, that is the
    // editor and not the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

void typeField(TTrans_Form* w, const QString& name, const QString& text) {
    auto* field = w->findChild<QLineEdit*>(name);
    QApplication::setActiveWindow(w);
    field->setFocus();
    // Cleared first so that the typed text replaces any lookup result; the Enter that follows is
    // what runs the field's lookup.
    field->clear();
    typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

void click(TTrans_Form* w, const char* name) {
    // The button is found by its object name; if no button has that name, the result is null and
    // is dereferenced.
    w->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    settle();
}

// Picks row `row` of the next pick list, after `check` has looked at it.
void pickNext(int row, std::function<void(TSearchForm*)> check = {}) {
    // Must be registered before the key that opens the list; the handler runs later, so it
    // captures by value, and a failing QVERIFY leaves only the handler. List rows are 0-based,
    // unlike typeCell's rows.
    onNextModal([=](QWidget* modal) {
        auto* list = qobject_cast<TSearchForm*>(modal);
        QVERIFY(list);
        if (check) check(list);
        list->grid()->goTo(row, 0);
        list->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
}

}  // namespace

class TestTTransForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Right-to-left layout for every test in this class.
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The material by code, by name with the pick list, or none (the row emptied); the
    // quantity takes digits only; the unit comes from its pick list of three.
    void gridKeysAndLookups() {
        Shop s;
        auto w = s.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("مناقلة"));
        EditGrid* grid = gridOf(w.get());
        // Columns 4, 5, 7, 8 and 9 stay hidden; the row number, name, amount, unit-name and notes
        // columns are visible.
        for (int c : {4, 5, 7, 8, 9}) QVERIFY(grid->isColumnHidden(c));
        for (int c : {0, 1, 2, 3, 6}) QVERIFY(!grid->isColumnHidden(c));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("اسم المادة"));
        // The grid holds a fixed 999 rows, and the row-number column is filled down to the last
        // one.
        QCOMPARE(grid->model()->rowCount(), 999);
        QCOMPARE(cell(w.get(), 999, Col::RowNumber), QStringLiteral("999"));

        // A code typed into the name column resolves by material number: the row gets sugar's
        // guid, its name and its first unit, and focus moves on to Amount.
        typeCell(w.get(), 1, Col::MaterialName, QStringLiteral("100"));
        QCOMPARE(cell(w.get(), 1, Col::Material), s.sugar.guid.text());
        QCOMPARE(cell(w.get(), 1, Col::MaterialName), QStringLiteral("سكر"));
        QCOMPARE(cell(w.get(), 1, Col::UnitName), QStringLiteral("قطعة"));
        QCOMPARE(cell(w.get(), 1, Col::Unit), s.sugar.u1.text());
        QCOMPARE(grid->currentColumnIndex(), int(Col::Amount));
        // The quantity filter keeps digits and the dot, so "a5.5x" is stored as "5.5", and Enter
        // then moves to the unit name.
        typeCell(w.get(), 1, Col::Amount, QStringLiteral("a5.5x"));
        QCOMPARE(cell(w.get(), 1, Col::Amount), QStringLiteral("5.5"));
        QCOMPARE(grid->currentColumnIndex(), int(Col::UnitName));
        // Row 1 of the unit pick list is the material's second unit; the check confirms its name
        // before the test picks it.
        pickNext(1, [](TSearchForm* list) {
            QCOMPARE(list->grid()->gridModel()->text(1, 0), QStringLiteral("علبة"));
        });
        typeCell(w.get(), 1, Col::UnitName, QStringLiteral("x"));  // typing is swallowed; Enter picks
        QCOMPARE(cell(w.get(), 1, Col::UnitName), QStringLiteral("علبة"));
        QCOMPARE(cell(w.get(), 1, Col::Unit), s.sugar.u2.text());
        // After the unit, Enter goes to Notes, and Enter in Notes wraps to the name column of the
        // next row, which is index 1, shown as row 2.
        QCOMPARE(grid->currentColumnIndex(), int(Col::Notes));
        typeCell(w.get(), 1, Col::Notes, QStringLiteral("ok"));
        QCOMPARE(grid->currentRowIndex(), 1);
        QCOMPARE(grid->currentColumnIndex(), int(Col::MaterialName));

        // Two materials start with the name: the pick list with units and default unit.
        pickNext(1, [&](TSearchForm* list) {
            // Pick-list columns checked here: 0 is the name, 4 the default unit's name, 7 its guid
            // and 9 the default unit number; row 1 is fineSugar.
            GridModel* m = list->grid()->gridModel();
            QCOMPARE(m->text(1, 0), QStringLiteral("سكر ناعم"));
            QCOMPARE(m->text(1, 4), QStringLiteral("علبة"));
            QCOMPARE(m->text(1, 7), s.fineSugar.u2.text());
            QCOMPARE(m->text(1, 9), QStringLiteral("2"));
        });
        // The shared prefix matches two materials, so the list opens; picking row 1 fills in
        // fineSugar with its default unit 2 in place of the first unit.
        typeCell(w.get(), 2, Col::MaterialName, QStringLiteral("سكر"));
        QCOMPARE(cell(w.get(), 2, Col::Material), s.fineSugar.guid.text());
        QCOMPARE(cell(w.get(), 2, Col::UnitName), QStringLiteral("علبة"));  // its default unit
        QCOMPARE(cell(w.get(), 2, Col::Unit), s.fineSugar.u2.text());
        QCOMPARE(grid->currentColumnIndex(), int(Col::Amount));

        // A name that matches nothing clears every column except the row number, including the
        // material and unit guids, which is why the loop starts at column 1.
        typeCell(w.get(), 2, Col::MaterialName, QStringLiteral("لا يوجد"));
        for (int c = 1; c < Col::ColumnCount; ++c) QCOMPARE(cell(w.get(), 2, c), QString());
    }

    // Each refusal in the message box; the window stays as it was and nothing is written.
    void refusals_data() {
        QTest::addColumn<int>("depots");  // 0: none, 1: source only, 2: both, 3: the same twice
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << 0 << true << "ادخل المستودع الأول";
        QTest::newRow("no destination") << 1 << true << "ادخل المستودع الثاني";
        QTest::newRow("same depot") << 3 << true << "لا يسمح بالمناقلة ضمن نفس المستودع";
        QTest::newRow("no lines") << 2 << false << "يجب ادخال مناقلة مواد";
    }
    // Case 3 types depot 1's name into both fields; the single line, when used, is oil by its code
    // "200".
    void refusals() {
        QFETCH(int, depots);
        QFETCH(bool, line);
        QFETCH(QString, message);
        Shop s;
        auto w = s.open();
        if (depots >= 1) typeField(w.get(), QStringLiteral("TDepName1"), QStringLiteral("مستودع 1"));
        if (depots == 2) typeField(w.get(), QStringLiteral("TDepName2"), QStringLiteral("مستودع 2"));
        if (depots == 3) typeField(w.get(), QStringLiteral("TDepName2"), QStringLiteral("مستودع 1"));
        if (line) typeCell(w.get(), 1, Col::MaterialName, QStringLiteral("200"));
        QString shown;
        // Accepting the box is what lets the save call return; shown is captured by reference so
        // the test can read it afterwards.
        onNextModal([&](QWidget* modal) {
            shown = messageText(modal);
            qobject_cast<QDialog*>(modal)->accept();
        });
        click(w.get(), "SaveB");
        // QTRY_COMPARE waits, because the message box can open after the click has returned.
        QTRY_COMPARE(shown, message);
        // A refused save writes nothing to either table.
        QCOMPARE(count(s.db, QStringLiteral("Au00Trans")), 0);
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 0);
        // The typed line survives the refusal: oil's guid when a line was entered, and an empty
        // cell otherwise.
        QCOMPARE(cell(w.get(), 1, Col::Material), line ? s.oil.guid.text() : QString());
        // The source lookup still holds depot 1 after the refusal.
        if (depots >= 1) QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TDepName1"))->guid(), s.d1);
    }

    // Depots by their lookups and a line, "حفظ": saved with its legs, the stock moved,
    // the window cleared. Loaded again it shows the stored date and notes.
    void saveAndLoad() {
        Shop s;
        auto w = s.open();
        // Typing a depot's name and pressing Enter resolves it through the lookup; the field keeps
        // the typed name and gains the depot's guid.
        typeField(w.get(), QStringLiteral("TDepName1"), QStringLiteral("مستودع 1"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TDepName1"))->text(), QStringLiteral("مستودع 1"));
        typeField(w.get(), QStringLiteral("TDepName2"), QStringLiteral("مستودع 2"));
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TDepName2"))->guid(), s.d2);
        // The date is set directly on the editor, not typed.
        w->findChild<QDateEdit*>(QStringLiteral("TransDate"))->setDate(QDate(2026, 2, 3));
        typeField(w.get(), QStringLiteral("Notes"), QStringLiteral("للفرع"));
        typeCell(w.get(), 1, Col::MaterialName, QStringLiteral("100"));
        typeCell(w.get(), 1, Col::Amount, QStringLiteral("4"));
        typeCell(w.get(), 2, Col::MaterialName, QStringLiteral("200"));  // no quantity: 0
        click(w.get(), "SaveB");
        QCOMPARE(count(s.db, QStringLiteral("Au00Trans")), 1);
        // Four of sugar leave depot 1 and reach depot 2, so the two balances are -4 and +4.
        QCOMPARE(balance(s.db, s.sugar.guid, s.d1), -4.0);
        QCOMPARE(balance(s.db, s.sugar.guid, s.d2), 4.0);
        // Only one transfer exists, so the single row's guid is the one that was saved.
        const Guid saved = Guid::fromText(s.db.scalar(QStringLiteral("SELECT guid FROM Au00Trans")).toString());
        verifyLegs(s.db, saved, s.session.userGuid());
        // After a successful save the window is cleared: the hidden guid field is empty, the
        // source lookup is unset and the first row is empty.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TGuidTrans"))->text(), QString());
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TDepName1"))->guid(), Guid());
        QCOMPARE(cell(w.get(), 1, Col::Material), QString());

        // With one stored transfer, this button loads it.
        click(w.get(), "tefxSpeedButton3");
        QCOMPARE(w->transferGuid(), saved);
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TDepName1"))->guid(), s.d1);
        // Loading also fills the hidden depot fields, and the "Old" fields hold the depots as they
        // were stored.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("DepGuid2"))->text(), s.d2.text());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("OldDepGuid1"))->text(), s.d1.text());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("OldDepGuid2"))->text(), s.d2.text());
        QCOMPARE(w->findChild<QDateEdit*>(QStringLiteral("TransDate"))->date(), QDate(2026, 2, 3));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("Notes"))->text(), QStringLiteral("للفرع"));
        // OldDate is not taken from the stored date; it keeps its own fixed value.
        QCOMPARE(w->findChild<QDateEdit*>(QStringLiteral("OldDate"))->date(), QDate(1800, 1, 1));
        QCOMPARE(cell(w.get(), 1, Col::Amount), QStringLiteral("4"));
        // OldAmount and OldUnit repeat the stored values, and the line without a quantity comes
        // back as "0".
        QCOMPARE(cell(w.get(), 1, Col::OldAmount), QStringLiteral("4"));
        QCOMPARE(cell(w.get(), 1, Col::OldUnit), s.sugar.u1.text());
        QCOMPARE(cell(w.get(), 2, Col::Amount), QStringLiteral("0"));
        QVERIFY(!cell(w.get(), 1, Col::LineGuid).isEmpty());

        // Saved again unchanged: date and notes stay, the stock does not move.
        click(w.get(), "SaveB");
        // The notes and the date of the stored transfer are unchanged by the second save.
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT notes FROM Au00Trans")).toString(), QStringLiteral("للفرع"));
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT datetrans FROM Au00Trans")).toString().left(10),
                 QStringLiteral("2026-02-03"));
        // Still 4, so saving unchanged lines again does not move the stock a second time.
        QCOMPARE(balance(s.db, s.sugar.guid, s.d2), 4.0);
    }

    // After show the list stands on the first transfer, nothing loaded; the buttons move
    // in it and load. An empty list leaves the window cleared.
    void navigation() {
        Shop s;
        {
            // A first window while no transfers exist: this button loads nothing. The inner scope
            // destroys that window before any transfers are seeded.
            auto w = s.open();
            click(w.get(), "tefxSpeedButton4");
            QCOMPARE(w->transferGuid(), Guid());
        }
        QList<Guid> saved;
        // Three transfers of sugar with amounts 1, 2 and 3, so the amount in the loaded row shows
        // which transfer is open.
        for (int i = 1; i <= 3; ++i)
            saved << s.save(transferDraft(s.d1, s.d2, {transferLine(s.sugar, 1, QString::number(i))})).guid;
        auto w = s.open();
        QCOMPARE(w->transferGuid(), Guid());
        // The list stands on saved[0] without loading it, so this button moves to saved[1]; the
        // next clicks reach saved[2], back to saved[1], then to saved[0].
        click(w.get(), "tefxSpeedButton1");
        QCOMPARE(w->transferGuid(), saved[1]);
        click(w.get(), "tefxSpeedButton4");
        QCOMPARE(w->transferGuid(), saved[2]);
        QCOMPARE(cell(w.get(), 1, Col::Amount), QStringLiteral("3"));
        click(w.get(), "tefxSpeedButton2");
        QCOMPARE(w->transferGuid(), saved[1]);
        click(w.get(), "tefxSpeedButton3");
        QCOMPARE(w->transferGuid(), saved[0]);
        // New clears the window and forgets the loaded transfer.
        click(w.get(), "New");
        QCOMPARE(w->transferGuid(), Guid());
        QCOMPARE(cell(w.get(), 1, Col::Material), QString());
    }

    // A lookup that finds nothing empties the row; the stored line stays as it was and
    // is shown again at the next load, while the other rows save their changes.
    void emptiedRowKeepsItsStoredLine() {
        Shop s;
        // The stored transfer has a sugar line with amount "1" and an oil line with amount "2".
        const SavedTransfer saved = s.save(transferDraft(
            s.d1, s.d2, {transferLine(s.sugar, 2, QStringLiteral("1")), transferLine(s.oil, 1, QStringLiteral("2"))}));
        auto w = s.open();
        click(w.get(), "tefxSpeedButton3");
        // An unknown name empties row 1, including its LineGuid, so the window no longer ties that
        // row to its stored line.
        typeCell(w.get(), 1, Col::MaterialName, QStringLiteral("لا يوجد"));
        QCOMPARE(cell(w.get(), 1, Col::LineGuid), QString());
        typeCell(w.get(), 2, Col::Amount, QStringLiteral("5"));
        click(w.get(), "SaveB");
        // Read back from the store: both lines remain; the sugar line keeps amount 1 and the oil
        // line now has 5.
        const LoadedTransfer t = *TransferStore(s.db).load(saved.guid);
        QCOMPARE(t.lines.size(), 2);
        QCOMPARE(t.lines[0].amount, 1.0);
        QCOMPARE(t.lines[1].amount, 5.0);
        QCOMPARE(balance(s.db, s.sugar.guid, s.d2), 6.0);
        QCOMPARE(balance(s.db, s.oil.guid, s.d2), 5.0);
        verifyLegs(s.db, saved.guid);
        // Reloading shows sugar again in the first row, because its stored line was kept.
        click(w.get(), "tefxSpeedButton3");
        QCOMPARE(cell(w.get(), 1, Col::MaterialName), QStringLiteral("سكر"));
    }
};

QTEST_MAIN(TestTTransForm)
#include "tst_ttrans_form.moc"
