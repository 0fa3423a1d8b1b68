#pragma once
// The web panes' side of karvello-web (online/web/WebHelper.cpp), the helper program that runs the
// browser engine: one helper for all the views of the program, started with the first view that
// is asked for a page and ended with the last view.
#include "web/WebView.h"

#include <QString>

// A view whose page runs in the helper, laid into a native window of `parent`. Nullptr when the
// helper cannot be used on this display.
IWebView* CreateHelperWebView(QWidget* parent);
// Whether a helper has been started in this run.
bool WebHelperStarted();
// The helper program (empty: karvello-web of the program folder). For tests.
void SetWebHelperProgramForTests(const QString& program);
