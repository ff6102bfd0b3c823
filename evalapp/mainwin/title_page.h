#pragma once
// The "Main" tab: the title page with the picture, the program's name and version, the line
// naming the device in use with "Search again..." beside it, and the "About" button. Its controls are placed where the layout puts them on the tab control, so
// the page places them relative to the tab control, not to itself.

#include <QWidget>

class QLabel;
class QPushButton;

namespace evalapp::mainwin {

class ChipPicture;

class TitlePage : public QWidget {
    Q_OBJECT
public:
    explicit TitlePage(QWidget* parent = nullptr);

    ChipPicture& Image2() { return *Image2_; }
    QLabel& Label4() { return *Label4_; }
    QLabel& Label5() { return *Label5_; }
    QLabel& Label6() { return *Label6_; }
    QPushButton& Command3() { return *Command3_; }
    QLabel& ConnectionLBL() { return *ConnectionLBL_; }
    QPushButton& SearchAgainCMD() { return *SearchAgainCMD_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place_controls();

    ChipPicture* Image2_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLabel* Label5_ = nullptr;
    QLabel* Label6_ = nullptr;
    QPushButton* Command3_ = nullptr;
    QLabel* ConnectionLBL_ = nullptr;
    QPushButton* SearchAgainCMD_ = nullptr;
};

}  // namespace evalapp::mainwin
