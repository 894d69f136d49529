// The invoice window's document: showing it anew, clearing, loading, navigating,
// saving, the defaults file, further windows and closing.
#include "ui/trading/TRecForm.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TextFiles.h"
#include "ui/trading/InvoiceGrid.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace tavrix::ui {

namespace {

QString defaultsPath(const Session& s) { return s.home.filePath(QStringLiteral("Default.txt")); }

}  // namespace

void TRecForm::showAnew() {
    clearToNew();
    // The position is set even though the window stays on a new document, so the first Next or
    // Previous moves relative to the first document of this kind.
    m_position = m_store.navigate(m_kind, NavigationMove::First);
    if (m_kind == DocumentKind::OpeningStock) {
        // There is one opening stock: the window shows it when it exists.
        if (m_position) loadDocument(m_position->guid);
        return;
    }
    proposeNumber();
    if (m_layout.readsDefaults) readDefaults();
}

void TRecForm::clearToNew() {
    m_guid = Guid();
    m_guidEdit->clear();
    m_loadedNumber->clear();
    m_numberBox->clear();
    // Opening stock always carries -1 as its number; proposeNumber returns early for it, so
    // nothing replaces the value.
    m_number->setText(m_kind == DocumentKind::OpeningStock ? QStringLiteral("-1") : QString());
    // A kind with a reserved counterparty shows the layout caption as its name and keeps that key
    // fixed; other kinds start with no choice.
    if (const auto reserved = reservedCounterparty(m_kind))
        m_sup->setChoice(m_layout.caption, *reserved);
    else
        m_sup->clearChoice();
    m_dep->clearChoice();
    const QDate today = QDate::currentDate();
    m_orderDate->setDate(today);
    m_validDate->setDate(today);
    m_date->setDate(today);
    m_pr->clear();
    m_po->clear();
    m_disc->clear();
    m_payment->setCurrentIndex(0);
    // LCH starts checked exactly when the kind moves goods.
    m_lch->setChecked(movesGoods(m_kind));
    m_total->setText(QStringLiteral("0"));
    m_grid->clear();
    m_barcode->setChecked(true);
    m_sameLine->setChecked(true);
    m_grid->options = {true, true};
    // The maintenance button is enabled only once a document is loaded; ButConservingClick also
    // emits nothing while the key is null.
    m_maintenance->setEnabled(false);
    m_notes->clear();
    // The reference rate in the notes serves the printed conversion (CHDo).
    if (m_layout.printEnabled)
        if (const auto rate = m_grid->entry().referenceRate()) m_notes->setText(formatNumber(*rate));
    m_grid->view()->setFocus();
}

void TRecForm::proposeNumber() {
    if (m_kind == DocumentKind::OpeningStock) return;
    // The next number is asked of the store per side of the kind, not per kind.
    m_number->setText(m_store.nextNumber(sideOf(m_kind)));
}

// Unlike showAnew, it keeps the navigation position and never loads the opening stock document.
void TRecForm::NewClick() {
    clearToNew();
    proposeNumber();
    if (m_layout.readsDefaults) readDefaults();
}

// A key the store cannot load clears the window, with no number proposed. Otherwise the number
// fills three edits: the visible number, the QNum box that QNumEnter searches by, and MNum. Dates
// that are not valid show as today, and the total is recomputed at the end.
void TRecForm::loadDocument(const Guid& guid) {
    const std::optional<LoadedInvoice> doc = m_store.load(guid);
    if (!doc) {
        clearToNew();
        return;
    }
    const InvoiceDraft& d = doc->draft;
    m_guid = d.guid;
    m_guidEdit->setText(m_guid.text());
    const QString number = d.number.value_or(QString());
    m_number->setText(number);
    m_numberBox->setText(number);
    m_loadedNumber->setText(number);
    // A reserved counterparty replaces whatever counterparty the stored document holds.
    if (reservedCounterparty(m_kind))
        m_sup->setChoice(m_layout.caption, *reservedCounterparty(m_kind));
    else
        m_sup->setChoice(doc->counterpartyName, d.counterparty);
    m_dep->setChoice(doc->depotName, d.depot);
    m_orderDate->setDate(d.orderDate.isValid() ? d.orderDate : QDate::currentDate());
    m_validDate->setDate(d.validDate.isValid() ? d.validDate : QDate::currentDate());
    m_date->setDate(d.date.isValid() ? d.date : QDate::currentDate());
    m_pr->setText(formatNumber(d.discountAmount));
    m_po->setText(formatNumber(d.po));
    m_disc->setText(formatNumber(d.discountPercent));
    m_notes->setText(d.notes);
    // A stored payment of 1 selects the second entry; any other value selects the first.
    m_payment->setCurrentIndex(d.payment == 1 ? 1 : 0);
    m_lch->setChecked(doc->ch != 0);
    m_grid->load(doc->lines);
    m_maintenance->setEnabled(true);
    recomputeTotal();
}

void TRecForm::navigate(NavigationMove move) {
    // When the store returns no position, the window is cleared but no number is proposed.
    m_position = m_store.navigate(m_kind, move, m_position);
    if (m_position) {
        loadDocument(m_position->guid);
    } else {
        clearToNew();
    }
}

void TRecForm::QNumEnter() {
    // A number that matches no document clears the window; a match becomes the position, so
    // navigation continues from it.
    const auto found = m_store.findByNumber(m_kind, m_numberBox->text());
    if (!found) {
        clearToNew();
        return;
    }
    m_position = found;
    loadDocument(found->guid);
}

void TRecForm::recomputeTotal() {
    // Empty discount fields are written back as 0, so that collect's parsing reads them as
    // numbers. If billTotal returns nothing, the label keeps its earlier text.
    if (m_disc->text().trimmed().isEmpty()) m_disc->setText(QStringLiteral("0"));
    if (m_pr->text().trimmed().isEmpty()) m_pr->setText(QStringLiteral("0"));
    if (const auto total = m_grid->billTotal(m_disc->text(), m_pr->text()))
        m_total->setText(formatNumber(*total));
}

std::optional<InvoiceDraft> TRecForm::collect() {
    InvoiceDraft d;
    d.kind = m_kind;
    d.guid = m_guid;
    d.number = m_number->text();
    d.counterparty = m_sup->guid();
    d.depot = m_dep->guid();
    d.orderDate = m_orderDate->date();
    d.validDate = m_validDate->date();
    d.date = m_date->date();
    d.payment = m_payment->currentIndex();
    d.notes = m_notes->text();
    const auto percent = parseNumber(m_disc->text());
    const auto amount = parseNumber(m_pr->text());
    const auto po = parseNumber(m_po->text());
    // One warning covers all three numbers; the draft is refused if any of them cannot be parsed.
    if (!percent || !amount || !po) {
        MessageBox::warning(this, tr("لا يمكن قراءة الحسم كرقم"));
        return std::nullopt;
    }
    d.discountPercent = *percent;
    d.discountAmount = *amount;
    d.po = *po;
    try {
        d.lines = m_grid->lines().toLines();
    } catch (const CellError& e) {
        MessageBox::warning(this, e.message());
        return std::nullopt;
    }
    // The removed lines go with the draft so the store can act on lines that were deleted from the
    // grid.
    d.removed = m_grid->lines().removed();
    return d;
}

void TRecForm::showSaveProblem(const UserError& e) {
    const QString title = QApplication::applicationDisplayName();
    // An InvoiceCheckError chooses its own dialog, and the platform dialogs use the application's
    // display name as their title. Any other InvoiceSaveError is shown as an error, and every
    // other UserError as a warning.
    if (const auto* check = dynamic_cast<const InvoiceCheckError*>(&e)) {
        switch (check->dialog()) {
            case InvoiceCheckError::Dialog::Information:
                MessageBox::information(this, e.message());
                return;
            case InvoiceCheckError::Dialog::PlatformInformation:
                QMessageBox::information(this, title, e.message());
                return;
            case InvoiceCheckError::Dialog::PlatformQuestion:
                QMessageBox(QMessageBox::Question, title, e.message(), QMessageBox::Ok, this).exec();
                return;
        }
    }
    if (dynamic_cast<const InvoiceSaveError*>(&e)) {
        MessageBox::error(this, e.message());
        return;
    }
    MessageBox::warning(this, e.message());
}

void TRecForm::TeButton2Click() { save(); }

bool TRecForm::save() {
    // The recompute comes first so that empty discount fields are 0 before collect parses them.
    recomputeTotal();
    const std::optional<InvoiceDraft> draft = collect();
    if (!draft) return false;
    try {
        m_store.save(*draft, m_session.userGuid());
    } catch (const UserError& e) {
        showSaveProblem(e);
        return false;
    }
    DoneNotice::show(this);
    // After a successful save the window shows a fresh document with the next number, so
    // saveAndReload has to remember the number beforehand.
    showAnew();
    return true;
}

bool TRecForm::convertOnPrint() const { return m_convert->isChecked(); }
QString TRecForm::notesText() const { return m_notes->text(); }

bool TRecForm::saveAndReload() {
    // The number is read before save, because a successful save replaces it with the next proposed
    // one.
    const QString number = m_number->text();
    const bool saved = save();
    // Opening stock is shown anew with its one document; the others come back by number.
    if (m_kind != DocumentKind::OpeningStock) {
        // The reload runs whether or not the save succeeded. It loads the stored document with
        // that number, or clears the window if there is none.
        m_numberBox->setText(number);
        QNumEnter();
    }
    recomputeTotal();
    return saved;
}

void TRecForm::TeButton4Click() {
    // Printing saves, reloads and prints the document; the reports' part provides it.
    Q_EMIT printRequested(this);
}

void TRecForm::ButConservingClick() {
    if (!m_guid.isNull()) Q_EMIT maintenanceCardRequested(m_guid);
}

void TRecForm::NewWinButClick() {
    // The new window is a non-main child of this one; reject on the main window finds such
    // children and closes them with it.
    auto* other = new TRecForm(m_session, m_modes, this, false, m_kind);
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->setAlertsShown(m_alertsShown);
    other->setMaintenancePanelShown(m_maintenancePanel);
    other->setMaterialCard(m_grid->createMaterial, m_grid->showMaterial);
    // The other window hands printing and the cards to whoever serves this one.
    connect(other, &TRecForm::printRequested, this, &TRecForm::printRequested);
    connect(other, &TRecForm::maintenanceCardRequested, this, &TRecForm::maintenanceCardRequested);
    connect(other, &TRecForm::counterpartyCardRequested, this, &TRecForm::counterpartyCardRequested);
    connect(other, &TRecForm::depotCardRequested, this, &TRecForm::depotCardRequested);
    other->show();
    // Beside this one, as far as the screen allows.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QPoint at = geometry().topLeft() + QPoint(40, 40);
    // The offset is 40 pixels down and to the right, and x is clamped so the right edge stays on
    // screen. For example, with the parent at x 900, the other window 600 wide and the screen's
    // right edge at 1279, x becomes min(940, 679) = 679.
    if (screen.isValid()) at.setX(std::min(at.x(), screen.right() - other->width()));
    other->move(at);
}

void TRecForm::readDefaults() {
    const QStringList lines = readTextLines(defaultsPath(m_session));
    // A missing or empty file leaves the choices as they are; lines absent from a short file read
    // as empty text.
    if (lines.isEmpty()) return;
    m_sup->setChoice(lines.value(1).trimmed(), Guid::fromText(lines.value(0).trimmed()));
    m_dep->setChoice(lines.value(3).trimmed(), Guid::fromText(lines.value(2).trimmed()));
    // Checking CH1 makes writeDefaults store the choices again when the window closes.
    m_defaults->setChecked(true);
}

void TRecForm::writeDefaults() {
    if (!m_layout.writesDefaults) return;
    if (m_defaults->isChecked())
        writeTextLines(defaultsPath(m_session),
                       {m_sup->guidText(), m_sup->text(), m_dep->guidText(), m_dep->text()});
    else
        writeTextLines(defaultsPath(m_session), {});
}

void TRecForm::reject() {
    const QString question =
        m_isMain ? tr("هذه النافذة رئيسية سيتم اغلاق كل النوافذ المفتوحة هل انت متأكد من حفظ كل الفواتير المفتوحة")
                 : tr("هل انت متاكد من الخروج");
    // Declining the question keeps every window open.
    if (!MessageBox::confirm(this, question)) return;
    if (m_isMain) {
        // The further invoice windows go with the main one, their input unsaved.
        for (TRecForm* other : findChildren<TRecForm*>(QString(), Qt::FindDirectChildrenOnly)) {
            other->writeDefaults();
            other->QDialog::reject();
        }
    }
    writeDefaults();
    QDialog::reject();
}

}  // namespace tavrix::ui
