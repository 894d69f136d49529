#pragma once

#include <QDialog>
#include <QTimer>

namespace tavrix::ui {

// The small badge "تمت العملية بنجاح" shown after a successful save. It fades in,
// holds and fades out over about three quarters of a second, then closes itself;
// a click closes it at once.
class DoneNotice : public QDialog {
    Q_OBJECT
public:
    explicit DoneNotice(QWidget* parent = nullptr);

    // Shows the notice modally and returns once it has closed.
    static void show(QWidget* parent);

    static constexpr int kTickMs = 25;
    static constexpr int kTicks = 30;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void tick();

    QTimer m_timer;
    int m_tick = 0;
};

}  // namespace tavrix::ui
