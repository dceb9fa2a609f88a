#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QQmlEngine;

namespace korva::ui {

// Makes the "Korva" QML module visible to an engine. The module lives in this
// library's resources, and referencing this function also keeps the library
// linked so its types register themselves.
void addKorvaImportPath(QQmlEngine &engine);

// The look and platform mapping every process that shows our screens needs
// (the app, the screenshot tool, the Quick tests): the Basic controls style,
// the Chinese font, the Breeze icon theme, reading picked pictures from QML,
// and large freed blocks given back to the system (a long answer's text
// grows through them). Call after the QGuiApplication exists and before any
// engine loads.
void configureApplication();

// Jobs that do ahead the most costly first steps of the first frame's layout
// and drawing: open the faces of the app font it draws, regular and
// semibold (the font configuration, the font files, their shaping tables),
// and read the icon theme's index (the first lookup of a themed icon reads
// it and checks its cache against each of the theme's folders). Qt keeps
// open fonts per thread and its icon theme for the window's thread: run them
// on the window's thread, after configureApplication(), each in a turn of
// its own, while nothing else needs the thread.
QList<std::function<void()>> firstFrameJobs();

// The files the main window loads by themselves as its first frame is made:
// the chat screen, shown first, and the rows of the conversation it shows.
QList<QUrl> firstFrameScreenFiles();

} // namespace korva::ui
