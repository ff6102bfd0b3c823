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

    QLabel& title_label() { return *title_label_; }
    QLabel& version_label() { return *version_label_; }
    QLabel& description_label() { return *description_label_; }
    QPushButton& ok_button() { return *ok_button_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_notes();
    void on_ok_clicked();

    QLabel* title_label_ = nullptr;
    QLabel* version_label_ = nullptr;
    QLabel* description_label_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

}  // namespace evalapp::mainwin
