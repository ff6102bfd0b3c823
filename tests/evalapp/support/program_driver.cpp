// Preloaded into the real program (LD_PRELOAD) by the process tests, it plays the user, as
// far as EVAL_DRIVER_GOAL says:
//   watch    nothing but note the wizard once it shows
//   cancel   click Cancel on the wizard, which ends the program
//   search   click Next twice, which runs the device search (the default)
//   monitor  then Finish, and the main window's Visual Display tab, which reads the chip
//            again and again
//   smoke    then Finish, the About box (its version noted), F1 (the help document shown
//            noted), the files the program loaded of its own (noted), and closing every window,
//            which ends the program: what proves an installed program complete
// Each step it has done is a line in the file EVAL_DRIVER_LOG, so the test knows when to act.
// A message box is noted with its text and answered with its default button.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QShortcut>
#include <QTextBrowser>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace {

void note(const QString& line) {
    QFile log(qEnvironmentVariable("EVAL_DRIVER_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write((line + '\n').toUtf8());
}

QWidget* shown_window(const char* class_name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(class_name)) return w;
    return nullptr;
}

bool click(QWidget* window, const char* button) {
    auto* found = window ? window->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
    if (!found || !found->isEnabled()) return false;
    found->click();
    return true;
}

class Driver : public QObject {
public:
    Driver() : QObject(QCoreApplication::instance()) {
        connect(&timer_, &QTimer::timeout, this, &Driver::step);
        timer_.start(20);
    }

private:
    void step() {
        if (auto* box = qobject_cast<QMessageBox*>(shown_window("QMessageBox"))) {
            note("message box: " + box->text());
            QAbstractButton* answer = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            if (answer) answer->click();
            return;
        }
        QWidget* wizard = shown_window("evalapp::search::InitForm");
        const QString goal = qEnvironmentVariable("EVAL_DRIVER_GOAL", QStringLiteral("search"));
        const bool searching = goal == "search" || goal == "monitor" || goal == "smoke";
        if (stage_ == 0 && wizard && wizard->findChild<QPushButton*>("NextCMD")->isEnabled()) {
            note("wizard");
            stage_ = 1;
        } else if (stage_ == 1 && goal == "cancel" && click(wizard, "CancelCMD")) {
            stage_ = 9;
        } else if (stage_ == 1 && searching && click(wizard, "NextCMD")) {
            stage_ = 2;
        } else if (stage_ == 2 && click(wizard, "NextCMD")) {  // returns once the search is done
            const int found = wizard->findChild<QListWidget*>("SearchResultsLIST")->count();
            note(QStringLiteral("searched: %1 found").arg(found));
            stage_ = 3;
        } else if (stage_ == 3 && goal == "monitor" && click(wizard, "FinishCMD")) {
            QWidget* main_window = shown_window("evalapp::mainwin::MainForm");
            main_window->findChild<QTabWidget*>("Main_Form_Tab")->setCurrentIndex(2);
            note("monitoring");
            stage_ = 9;
        } else if (stage_ == 3 && goal == "smoke" && click(wizard, "FinishCMD")) {
            stage_ = 4;
        } else if (stage_ >= 4 && stage_ < 9) {
            smoke_step();
        }
    }

    void smoke_step() {
        QWidget* main_window = shown_window("evalapp::mainwin::MainForm");
        if (!main_window) return;
        if (stage_ == 4) {
            for (auto* button : main_window->findChildren<QPushButton*>())
                if (button->text() == "About") button->click();
            stage_ = 5;
        } else if (stage_ == 5) {
            auto* about = qobject_cast<QDialog*>(shown_window("evalapp::mainwin::frmAbout"));
            if (!about) return;
            for (auto* label : about->findChildren<QLabel*>())
                if (label->text().startsWith("Version ")) note("about: " + label->text());
            about->close();
            for (auto* key : main_window->findChildren<QShortcut*>())
                if (key->key() == QKeySequence(QKeySequence::HelpContents)) Q_EMIT key->activated();
            stage_ = 6;
        } else if (stage_ == 6) {
            QWidget* help = shown_window("vela::help::HelpWindow");
            auto* browser = help ? help->findChild<QTextBrowser*>() : nullptr;
            if (!browser) return;
            note("help: " + browser->source().toLocalFile());
            note_own_files();
            stage_ = 9;
            note("closing");
            QApplication::closeAllWindows();
        }
    }

    // The program's own shared objects that are mapped, each once, as the kernel names them.
    static void note_own_files() {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) return;
        QStringList seen;
        const QRegularExpression own(QStringLiteral(
            "/lib(VelaComPort01|OsInfo|parport2k|smbus|velacom|velakernel|velasim|velahelp)\\.so$"));
        for (const QString& line : QString::fromLocal8Bit(maps.readAll()).split(u'\n')) {
            const QString path = line.section(u' ', -1);
            if (own.match(path).hasMatch() && !seen.contains(path)) seen << path;
        }
        for (const QString& path : seen) note("loaded: " + path);
    }

    QTimer timer_;
    int stage_ = 0;  // 9: done
};

// Called from the application object's constructor.
void start_driver() { new Driver; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start_driver)
