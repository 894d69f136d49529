/*
 * A settings dialog for the number of tables, the profit material and three printer choices. Each
 * show fills the three combo boxes with the system's printer names, then reads the stored settings
 * inside runCommand and selects each stored index. Saving writes the fields back through
 * saveRestaurantSettings and remembers the saved indexes in m_loaded.
 */
#include "ui/restaurant/TFood_Options_form.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "restaurant/RestaurantSettings.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::restaurant;

namespace {

// The printer of an index among the system's printers; an index beyond them shows none.
void choosePrinter(QComboBox* box, int index) { box->setCurrentIndex(index < box->count() ? index : -1); }
// A box with no selection keeps the loaded index. For example, a stored index of 5 with three
// printers shows no printer, and saving then writes 5 back rather than losing it.
int chosenPrinter(const QComboBox* box, int loaded) { return box->currentIndex() >= 0 ? box->currentIndex() : loaded; }
}  // namespace

TFood_Options_form::TFood_Options_form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFood_Options_form"));
    setWindowTitle(tr("اعدادت"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_tables = makeNumberEdit(this, QStringLiteral("TNumTable"));
    // The number of tables is limited to three characters, at most 999.
    m_tables->setMaxLength(3);
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(*session.db));
    m_material->setMinimumWidth(260);
    const char* names[3] = {"p1", "p2", "p3"};
    for (int i = 0; i < 3; ++i) {
        m_printers[i] = new QComboBox(this);
        m_printers[i]->setObjectName(QString::fromLatin1(names[i]));
        m_printers[i]->setMinimumWidth(260);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("عدد الطاولات"), this), 0, 0);
    fields->addWidget(m_tables, 0, 1);
    fields->addWidget(new QLabel(tr("حساب ارباح التصنيع"), this), 1, 0);
    fields->addWidget(m_material, 1, 1);
    fields->addWidget(new QLabel(tr("الطابعة 1"), this), 2, 0);
    fields->addWidget(m_printers[0], 2, 1);
    fields->addWidget(new QLabel(tr("الطابعة 2 "), this), 3, 0);
    fields->addWidget(m_printers[1], 3, 1);
    fields->addWidget(new QLabel(tr("الطابعة 3"), this), 4, 0);
    fields->addWidget(m_printers[2], 4, 1);

    QPushButton* save = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(save, &QPushButton::clicked, this, &TFood_Options_form::TeButton2Click);
    // Enter in the tables field moves focus to the material field.
    connect(m_tables, &QLineEdit::returnPressed, m_material, qOverload<>(&QWidget::setFocus));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {save}, QStringLiteral("TeButton1")));
    resize(480, 260);
}

void TFood_Options_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) showAnew();
}

// Every field is emptied before the read, so a read that fails leaves empty fields and not values
// from a previous show.
void TFood_Options_form::showAnew() {
    m_tables->clear();
    m_material->clearChoice();
    m_material->clear();
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    for (QComboBox* box : m_printers) {
        box->clear();
        box->addItems(printers);
    }
    runCommand(this, [&] {
        const RestaurantSettings s = readRestaurantSettings(*m_session.db, m_session.home);
        m_tables->setText(QString::number(s.tables));
        if (!s.profitMaterial.isNone() && !s.profitName.isEmpty()) m_material->setChoice(s.profitName, s.profitMaterial);
        m_loaded = s.printers;
        choosePrinter(m_printers[0], s.printers.first);
        choosePrinter(m_printers[1], s.printers.second);
        choosePrinter(m_printers[2], s.printers.third);
    });
    m_tables->setFocus();
}

// Printer indexes are worked out before saving. If runCommand returns false, m_loaded stays
// unchanged and no notice is shown.
void TFood_Options_form::TeButton2Click() {
    const RestaurantPrinters printers{chosenPrinter(m_printers[0], m_loaded.first),
                                      chosenPrinter(m_printers[1], m_loaded.second),
                                      chosenPrinter(m_printers[2], m_loaded.third)};
    if (!runCommand(this, [&] {
            saveRestaurantSettings(*m_session.db, m_session.home, m_tables->text(), m_material->guid(), printers);
        }))
        return;
    m_loaded = printers;
    DoneNotice::show(this);
}

}  // namespace tavrix::ui
