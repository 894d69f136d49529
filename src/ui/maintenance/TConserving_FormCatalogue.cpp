// The repair card and the workshop catalogue: the fault defaults (save, show and take),
// and the "جديد" under the drop lists, whose new customer, device, brand, model or
// fault goes back into the card; the customer's details.
#include "ui/maintenance/TConserving_Form.h"

#include "catalogue/Counterparties.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "maintenance/WorkshopCatalogue.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/TAddNode_Form.h"
#include "ui/catalogue/TCustForm.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/maintenance/DropList.h"
#include "ui/maintenance/TProblem_Form.h"
#include "ui/maintenance/TVirt_Form.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>

namespace tavrix::ui {

// A closed card is left as it is. The save runs only after a Yes, and it is built from draft(), so
// it takes the lines as the window holds them even when they are not saved yet. runCommand reports
// a failure itself, so the done notice appears only when the save went through.
void TConserving_Form::saveDefaults() {
    if (m_closed) return;
    if (MessageBox::show(this, FaultDefaults::saveQuestion(), MessageKind::Confirmation,
                         MessageButton::Yes | MessageButton::No) != MessageResult::Yes)
        return;
    const CardDraft d = draft();
    // This is only a notice: the save below still runs with no fault chosen.
    if (d.problem.isNone()) MessageBox::shortMessage(this, FaultDefaults::noFault());
    if (!runCommand(this, [&] { FaultDefaults(*m_session.db).save(d); })) return;
    DoneNotice::show(this);
}

void TConserving_Form::showDefaults() {
    if (m_closed) return;
    // The defaults window gets the card's current fault. Its ticked rows are appended only when it
    // is accepted.
    TVirt_Form window(m_session, m_problem->guid(), this);
    if (window.exec() != QDialog::Accepted) return;
    const QStringList left = appendDefaults(window.tickedParts(), window.tickedWorks());
    if (!left.isEmpty())
        MessageBox::information(this, tr("لا مكان في البطاقة لهذه الاسطر:") + u'\n' + left.join(u'\n'));
}

// Lines go after the last used row, not into the first empty one, so gaps above it stay empty. For
// example, with materials in part rows 0 and 3, two parts land in rows 4 and 5. Parts that would
// pass row 98 and works that would pass row 48 are returned by name instead of being written.
QStringList TConserving_Form::appendDefaults(const QList<DefaultPart>& parts, const QList<DefaultWork>& works) {
    QStringList left;
    // With nothing to add the card is not marked as changed.
    if (parts.isEmpty() && works.isEmpty()) return left;
    GridModel* p = m_parts->gridModel();
    int row = 0;
    for (int r = 0; r < kPartRows; ++r)
        if (!p->text(r, kPartMat).isEmpty()) row = r + 1;
    for (const DefaultPart& d : parts) {
        if (row >= kPartRows) {
            left << d.name;
            continue;
        }
        p->setText(row, kPartName, d.name);
        // Count and price are cleared, and so is the saved-line guid, so each appended part is a
        // new line to be priced on the card.
        p->setText(row, kPartCount, QString());
        p->setText(row, kPartPrice, QString());
        p->setText(row, kPartMat, d.material.text());
        p->setText(row, kPartGuid, QString());
        ++row;
    }
    GridModel* w = m_works->gridModel();
    row = 0;
    for (int r = 0; r < kWorkRows; ++r)
        if (!w->text(r, kWorkFaneGuid).isEmpty() || !w->text(r, kWorkGuid).isEmpty()) row = r + 1;
    for (const DefaultWork& d : works) {
        if (row >= kWorkRows) {
            left << d.name;
            continue;
        }
        // Only the name and the work guid are set. Technician, wage and notes keep whatever that
        // row already held.
        w->setText(row, kWorkName, d.name);
        w->setText(row, kWorkGuid, d.work.text());
        ++row;
    }
    // The card is marked as changed even when every line was left out.
    m_dirty = true;
    recomputeTotals();
    return left;
}

// The customer list is closed before the modal customer card opens. When that card saves, its
// signal puts the new customer and mobile number into this card and marks it as changed.
void TConserving_Form::newCustomer() {
    m_customer->closeList();
    TCustForm card(m_session, CustFormOpening{catalogue::CounterpartyKind::Customer, CustFormMode::NewForMaintenance, {}},
                   this);
    connect(&card, &TCustForm::customerSaved, this, [this](const Guid& g, const QString& name, const QString& mobile) {
        m_customer->setChoice(name, g);
        m_phone->setText(mobile);
        m_dirty = true;
    });
    card.exec();
}

void TConserving_Form::customerDetails() {
    if (m_customer->guid().isNone()) {
        MessageBox::shortMessage(this, tr("حدد الزبون"));
        return;
    }
    std::optional<catalogue::CounterpartyDraft> customer;
    // The customer is loaded only for its number, which the details card opens on. If the load
    // fails, runCommand reports it and nothing opens.
    runCommand(this, [&] { customer = catalogue::CounterpartyStore(*m_session.db).load(m_customer->guid()); });
    if (!customer) return;
    TCustForm card(m_session, CustFormOpening{catalogue::CounterpartyKind::Customer, CustFormMode::ShowOne, customer->number},
                   this);
    connect(&card, &TCustForm::customerSaved, this, [this](const Guid& g, const QString& name, const QString& mobile) {
        // A closed card keeps its customer even if the details are edited and saved here.
        if (m_closed) return;
        m_customer->setChoice(name, g);
        m_phone->setText(mobile);
        m_dirty = true;
    });
    card.exec();
}

void TConserving_Form::newDeviceOrBrand() {
    m_device->closeList();
    m_brand->closeList();
    // The node window needs the devices category and its index and level in the tree. The same
    // message is shown whether the category is unset or its tree position could not be read.
    if (m_devicesCategory.isNone()) {
        MessageBox::information(this, tr("حدد صنف الاجهزة الافتراضية من بطاقة الاعطال"));
        return;
    }
    std::optional<WorkshopCatalogue::TreePosition> at;
    runCommand(this, [&] { at = WorkshopCatalogue(*m_session.db).treePosition(m_devicesCategory); });
    if (!at) {
        MessageBox::information(this, tr("حدد صنف الاجهزة الافتراضية من بطاقة الاعطال"));
        return;
    }
    TAddNode_Form window(m_session, {m_devicesName->text(), m_devicesCategory, at->index, at->level}, this);
    // A device already chosen is passed in, so the window can add only a brand under it.
    if (!m_device->guid().isNone()) window.presetDevice(m_device->guid(), m_device->text());
    connect(&window, &TAddNode_Form::added, this,
            [this](const Guid& device, const QString& deviceName, const Guid& brand, const QString& brandName) {
                // A different device makes the model, the fault and its long text stale, so they
                // are cleared. The brand is always replaced, the model is cleared again because it
                // belongs to the brand, and the accessory defaults are filled for the new choice.
                if (device != m_device->guid()) {
                    m_device->setChoice(deviceName, device);
                    m_model->clearChoice();
                    m_problem->clearChoice();
                    m_problemLong->clear();
                }
                m_brand->setChoice(brandName, brand);
                m_model->clearChoice();
                m_dirty = true;
                fillAccessoryDefaults();
            });
    window.exec();
}

void TConserving_Form::newModel() {
    m_model->closeList();
    if (m_brand->guid().isNone()) {
        MessageBox::information(this, tr("حدد الماركة"));
        return;
    }
    // The model is created as a material under the chosen brand, which serves as its category. The
    // material's saved guid becomes the model choice.
    MatFormOpening opening;
    opening.mode = MatFormMode::NewForMaintenance;
    opening.category = m_brand->guid();
    opening.categoryName = m_brand->text();
    TMatForm card(m_session, opening, this);
    connect(&card, &TMatForm::materialSaved, this, [this](const Guid& material, const Guid&, const QString& name) {
        m_model->setChoice(name, material);
        m_dirty = true;
    });
    card.exec();
}

void TConserving_Form::newFault() {
    m_problem->closeList();
    if (m_device->guid().isNone()) {
        MessageBox::show(this, tr("يجب تحديد الجهاز"), MessageKind::Confirmation, MessageButton::Ok);
        return;
    }
    // A fault needs a device, so the fault window is opened in its from-card form with the card's
    // device locked. Its saved short and long texts go into the card.
    TProblem_Form window(m_session, FaultOpening{true, m_device->guid(), m_device->text()}, this);
    connect(&window, &TProblem_Form::faultSaved, this,
            [this](const Guid& fault, const QString& shortText, const QString& longText) {
                m_problem->setChoice(shortText, fault);
                m_problemLong->setText(longText);
                m_dirty = true;
            });
    window.exec();
}

}  // namespace tavrix::ui
