#pragma once
// QCustomPlot's header is written with Qt's "signals" and "foreach" keywords, which this
// program switches off (QT_NO_KEYWORDS); they are lent to it for its own declarations only.

#include <QtCore>
#include <QtGui>
#include <QtWidgets>

#define signals Q_SIGNALS
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef foreach
#undef signals
