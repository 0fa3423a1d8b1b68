#pragma once
// Qt's own texts (the text views' context menu, standard buttons and dialogs) in simplified
// Chinese, from the translations installed with Qt (qt6-translations-l10n); nothing is fetched.
// False when they are not installed: those texts then stay English.
bool InstallQtTranslations();
