#pragma once
// frmAbout: the about box of the main window's "About" button. Modeless, fixed size, centred on
// its owner; OK, Enter and Escape close it, and closing it deletes it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace evalapp::mainwin {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    QLabel& lblTitle() { return *lblTitle_; }
    QLabel& lblVersion() { return *lblVersion_; }
    QLabel& lblDescription() { return *lblDescription_; }
    QPushButton& cmdOK() { return *cmdOK_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_notes();
    void on_cmdOK_clicked();

    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace evalapp::mainwin
