// Preloaded into the real program (LD_PRELOAD) by the process tests, it plays the user, as
// far as EVAL_DRIVER_GOAL says:
//   watch    nothing but note the wizard once it shows
//   cancel   click Cancel on the wizard, which ends the program
//   search   click Next twice, which runs the device search (the default)
//   monitor  then Finish, and the main window's Visual Display tab, which reads the chip
//            again and again
//   keyboard with keys alone, to whatever has the focus: through the wizard to the board's
//            chip, Interrupt Mask written with 5A on the Read/Write tab, then "Search again..."
//            switching to the chip on the host SMBus, whose Interrupt Mask is read
//   smoke    then Finish, the About box (its version noted), F1 (the help document shown
//            noted), the files the program loaded of its own (noted), and closing every window,
//            which ends the program: what proves an installed program complete
//   dropout  then Finish, the Visual Display tab, Record to the file EVAL_DRIVER_RECORD and a
//            click on "Internal" (the timer runs); it waits for the banner to come and go (the
//            board's chip silent for a while), clicks Easy Setup, stops recording and notes the
//            event list's rows
// Each step it has done is a line in the file EVAL_DRIVER_LOG, so the test knows when to act.
// A message box is noted with its text and answered with its default button.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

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

// The user at the keyboard: each step waits for its moment, presses keys where the focus is,
// and says when it is done. Windows are brought forward as a window manager would.
class KeyboardUser {
public:
    KeyboardUser() : steps_(script()) {}
    void step() {
        if (next_ < steps_.size() && steps_[next_]()) ++next_;
    }

private:
    using Step = std::function<bool()>;

    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // Tab until the control with that name has the focus; at most once round the window.
    static bool tab_to(const char* name) {
        for (int presses = 0; presses < 80 && focused() != QLatin1String(name); ++presses) key(Qt::Key_Tab);
        return focused() == QLatin1String(name);
    }
    static bool in_front(QWidget* window) {
        if (!window) return false;
        if (QApplication::activeWindow() != window) window->activateWindow();
        return QApplication::activeWindow() == window && QApplication::focusWidget();
    }
    static QWidget* wizard() { return shown_window("evalapp::search::InitForm"); }
    static QWidget* main_window() { return shown_window("evalapp::mainwin::MainForm"); }
    static QString text_of(QWidget* window, const char* label) {
        auto* found = window ? window->findChild<QLabel*>(QString::fromLatin1(label)) : nullptr;
        return found ? found->text() : QString();
    }
    static std::vector<Step> script() {
        return {
            [] { return in_front(wizard()) && focused() == "NextCMD" && (note("wizard: focus on NextCMD"), true); },
            [] { key(Qt::Key_Return); return true; },  // to the media page
            [] {
                key(Qt::Key_Return);  // searches; back when the results show
                note("searched: focus on " + focused());
                return true;
            },
            [] { key(Qt::Key_Return); return true; },  // Finish
            [] {
                if (!in_front(main_window())) return false;
                note("main: " + text_of(main_window(), "ConnectionLBL"));
                return true;
            },
            [] { key(Qt::Key_Right); return true; },  // the tab bar has the focus: Read/Write
            [] {
                if (!tab_to("read_writedisplaytext(5)")) return false;
                key(Qt::Key_Space);  // Interrupt Mask
                return tab_to("Text6");
            },
            [] {
                key(Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5A"));
                key(Qt::Key_Return);
                note("written: " + text_of(main_window(), "Label7") + " at " +
                     text_of(main_window(), "current_reg_address_label"));
                return true;
            },
            [] {
                key(Qt::Key_Backtab, Qt::ControlModifier);  // back to the Main tab
                if (!tab_to("SearchAgainCMD")) return false;
                key(Qt::Key_Space);
                return true;
            },
            [] {
                if (!in_front(wizard()) || focused() != "NextCMD") return false;
                note("search again: focus on NextCMD");
                key(Qt::Key_Return);  // to the media page
                if (!tab_to("PPCheck")) return false;
                key(Qt::Key_Space);  // parallel port off
                key(Qt::Key_Tab);
                key(Qt::Key_Space);  // on-board SMBus on
                key(Qt::Key_Return);  // searches
                note("searched again: focus on " + focused());
                key(Qt::Key_Return);  // Finish
                return true;
            },
            [] {
                if (wizard() || !in_front(main_window())) return false;
                note("switched: " + text_of(main_window(), "ConnectionLBL"));
                key(Qt::Key_Tab, Qt::ControlModifier);  // Read/Write again, which reads the register
                note("read: " + text_of(main_window(), "Label7") + " at " +
                     text_of(main_window(), "current_reg_address_label"));
                note("done");
                return true;
            },
        };
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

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
        if (goal == "keyboard") return keyboard_.step();
        const bool searching = goal == "search" || goal == "monitor" || goal == "smoke" || goal == "dropout";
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
        } else if (stage_ == 3 && goal == "dropout" && click(wizard, "FinishCMD")) {
            stage_ = 10;
        } else if (stage_ >= 10) {
            dropout_step();
        }
    }

    // The user records through a dropout: each stage waits for what the screen shows.
    void dropout_step() {
        QWidget* main_window = shown_window("evalapp::mainwin::MainForm");
        if (!main_window) return;
        auto* banner = main_window->findChild<QLabel*>("no_answer_banner");
        if (stage_ == 10) {
            main_window->findChild<QTabWidget*>("Main_Form_Tab")->setCurrentIndex(2);
            QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // a dialog the driver can fill in
            // The click's file dialog runs its own loop; from a timer of its own, so that this
            // one goes on firing inside it (a timer does not fire inside its own handler).
            auto* record = main_window->findChild<QToolButton*>("chart_record_button");
            QTimer::singleShot(0, record, [record] { record->click(); });
            stage_ = 11;
        } else if (stage_ == 11) {
            auto* dialog = qobject_cast<QFileDialog*>(shown_window("QFileDialog"));
            if (!dialog) return;
            // Moving to another folder gives the name box the proposed name again, and the
            // dialog does it in the background; selectFile leaves a name box that has the focus
            // alone. So: go to the folder, type the name, and accept only once the dialog holds
            // the file asked for.
            const QFileInfo path(qEnvironmentVariable("EVAL_DRIVER_RECORD"));
            if (dialog->directory().absolutePath() != path.absolutePath()) return dialog->setDirectory(path.absolutePath());
            if (dialog->selectedFiles() != QStringList{path.absoluteFilePath()}) {
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(path.fileName());
                return;
            }
            QMetaObject::invokeMethod(dialog, "accept");
            stage_ = 12;
        } else if (stage_ == 12 && !shown_window("QFileDialog")) {
            if (!main_window->findChild<QToolButton*>("chart_record_button")->isChecked()) {
                note("not recording: " + main_window->findChild<QLabel*>("chart_record_status")->text());
                stage_ = 10;  // the user tries again
                return;
            }
            QTest::mouseClick(main_window->findChild<QLabel*>("visualdisplaytext(0)"), Qt::LeftButton);  // Internal
            note("recording");
            stage_ = 13;
        } else if (stage_ == 13 && banner->isVisible()) {
            note("silent: " + banner->text());
            stage_ = 14;
        } else if (stage_ == 14 && !banner->isVisible()) {
            note("answering");
            since_.start();
            stage_ = 15;
        } else if (stage_ == 15 && since_.elapsed() > 500) {
            auto* easy_setup = main_window->findChild<QPushButton*>("Command1");
            QTimer::singleShot(0, easy_setup, [easy_setup] { easy_setup->click(); });  // a question may come
            since_.start();
            stage_ = 16;
        } else if (stage_ == 16 && since_.elapsed() > 500) {
            main_window->findChild<QToolButton*>("chart_record_button")->click();  // stops
            auto* events = main_window->findChild<QTableWidget*>("event_list");
            for (int row = 0; row < events->rowCount(); ++row)
                note("event: " + events->item(row, 0)->text() + " | " + events->item(row, 1)->text());
            note("done");
            stage_ = 17;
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
    QElapsedTimer since_;
    KeyboardUser keyboard_;
    int stage_ = 0;  // 9 and 16: done
};

// Called from the application object's constructor.
void start_driver() { new Driver; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start_driver)
