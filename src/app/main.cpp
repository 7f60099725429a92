// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"
#include "form1.h"
#include "quit_on_signal.h"
#include "start_up_guard.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A locale name that is not even a language tag ("@x!") makes fontconfig complain on the
// terminal; the game's words are English then anyway, and so are the fonts' languages.
void quietBrokenLocale() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = std::getenv(variable);
        if (name && *name) {
            break;
        }
    }
    if (!name || !*name || std::getenv("FC_LANG")) {
        return;
    }
    std::size_t letters = 0;
    while (std::isalpha(static_cast<unsigned char>(name[letters]))) {
        ++letters;
    }
    if (letters == 0 || !std::strchr("_-.@", name[letters])) {
        ::setenv("FC_LANG", "en", 0);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // The options are answered before Qt is asked for a display: --help and --version need none.
    const CommandLine line = CommandLine::parse({argv + (argc > 0 ? 1 : 0), argv + argc});
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        // A reader gone is a write error to report, not a signal to die of.
        std::signal(SIGPIPE, SIG_IGN);
        return printAndClose(line.action == CommandLine::Action::Help ? helpText() : versionText(),
                             stdout, stderr);
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "velmaro: %s\n", line.problem.c_str());
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    quietBrokenLocale();
    // Each tick repaints a few rectangles of some hundred pixels. On X11, sending those through
    // the socket costs less than shared memory, whose every frame waits for the server to be done
    // with the segment; this roughly halves the game's CPU time there. Other platforms ignore it.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    // Without a display Qt would abort; the guard says in one line what was tried, and exits 1.
    auto guard = std::make_unique<StartUpGuard>();
    QApplication app(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("velmaro"));
    QApplication::setDesktopFileName(QStringLiteral(VELMARO_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velmaro.png")));

    // The player's language where the game speaks it (else English), and Qt's own words (the
    // box's button) where Qt's translations are installed.
    QTranslator qtWords;
    if (qtWords.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtWords);
    }
    QTranslator gameWords;
    if (gameWords.load(QLocale(), QStringLiteral("velmaro"), QStringLiteral("_"),
                       QStringLiteral(":/i18n"))) {
        QApplication::installTranslator(&gameWords);
    }

    QuitOnSignal quitOnSignal;
    Form1 form;
    form.show();
    return QApplication::exec();
}
