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

    ChipPicture& chip_picture() { return *chip_picture_; }
    QLabel& program_title_label() { return *program_title_label_; }
    QLabel& version_caption_label() { return *version_caption_label_; }
    QLabel& version_number_label() { return *version_number_label_; }
    QPushButton& about_button() { return *about_button_; }
    QLabel& connection_label() { return *connection_label_; }
    QPushButton& search_again_button() { return *search_again_button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place_controls();

    // Beside each control its form name, which is also its object name.
    ChipPicture* chip_picture_ = nullptr;         // "Image2"
    QLabel* program_title_label_ = nullptr;       // "Label4"
    QLabel* version_caption_label_ = nullptr;     // "Label5"
    QLabel* version_number_label_ = nullptr;      // "Label6"
    QPushButton* about_button_ = nullptr;         // "Command3"
    QLabel* connection_label_ = nullptr;          // "ConnectionLBL"
    QPushButton* search_again_button_ = nullptr;  // "SearchAgainCMD"
};

}  // namespace evalapp::mainwin
