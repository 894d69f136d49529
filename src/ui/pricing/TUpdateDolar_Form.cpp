/*
 * Builds the window that reprices by exchange rate: the old and new rate fields, the category to
 * leave out, and the "تعديل" button in the card foot. reset reads the stored rate from
 * Default5.txt in the session's home through PriceChanges, and showEvent calls it on every
 * showing. reprice reads that rate again, has checkedRepricing validate it together with the typed
 * texts, asks for confirmation, writes the change through runCommand, and then resets the fields.
 */
#include "ui/pricing/TUpdateDolar_Form.h"

#include "catalogue/Lookups.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "pricing/PriceChanges.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::pricing;

TUpdateDolar_Form::TUpdateDolar_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TUpdateDolar_Form"));
    setWindowTitle(tr("تعديل اسعار حسب الدولار"));
    setLayoutDirection(Qt::RightToLeft);

    m_old = makeNumberEdit(this, QStringLiteral("TOld"));
    m_new = makeNumberEdit(this, QStringLiteral("TNew"));
    m_category = new LookupField(this, QStringLiteral("CatacgoryName"), QStringLiteral("catguid"),
                                 catalogue::lookups::categoriesByNumberOrName(*m_session.db));
    m_category->setMinimumWidth(220);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("سعر الصرف القديم"), this), 0, 0);
    fields->addWidget(m_old, 0, 1);
    fields->addWidget(new QLabel(tr("سعر الصرف الجديد"), this), 1, 0);
    fields->addWidget(m_new, 1, 1);
    fields->addWidget(new QLabel(tr("استثناء صنف"), this), 2, 0);
    fields->addWidget(m_category, 2, 1);

    QPushButton* change = makeButton(this, QStringLiteral("TeButton1"), tr("تعديل"));
    connect(change, &QPushButton::clicked, this, &TUpdateDolar_Form::reprice);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(makeCardFoot(this, {change}, QStringLiteral("TeButton2")));
    reset();
}

QString TUpdateDolar_Form::default5Path() const {
    return m_session.home.filePath(QStringLiteral("Default5.txt"));
}

void TUpdateDolar_Form::reset() {
    // Stays empty when no rate is stored; TOld then shows 0 and stays editable so that a first
    // rate can be typed.
    std::optional<double> stored;
    runCommand(this, [&] { stored = PriceChanges(*m_session.db).currentRate(default5Path()); });
    m_old->setText(stored ? formatNumber(*stored) : QStringLiteral("0"));
    m_old->setReadOnly(stored.has_value());
    m_new->setText(QStringLiteral("0"));
    m_category->clearChoice();
    m_category->clear();
}

void TUpdateDolar_Form::showEvent(QShowEvent* event) {
    // Reset comes before the base class's showEvent, so a window opened again after an earlier
    // change shows the rate now stored rather than the one typed before.
    reset();
    QDialog::showEvent(event);
}

void TUpdateDolar_Form::reprice() {
    PriceChanges changes(*m_session.db);
    Repricing r;
    try {
        // The stored rate is passed along with the texts of both fields, so checkedRepricing can
        // check all of them. A UserError it throws only shows its message, and no price is
        // touched.
        r = checkedRepricing(changes.currentRate(default5Path()), m_old->text(), m_new->text(), m_category->guid());
    } catch (const UserError& e) {
        MessageBox::shortMessage(this, e.message());
        return;
    }
    if (!MessageBox::confirm(this, tr("هل انت متأكد من تعديل الاسعار؟"))) return;
    // With no user in the session, a default User is passed. When runCommand reports failure, the
    // method stops without the done notice, and the fields keep what was typed.
    if (!runCommand(this, [&] { changes.reprice(r, m_session.user.value_or(User{}), default5Path()); })) return;
    DoneNotice::show(this);
    reset();  // shown anew: the new rate is now the old one
}

}  // namespace tavrix::ui
