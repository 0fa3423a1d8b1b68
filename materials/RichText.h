#pragma once
// Rich-edit content: plain text pages (GBK) and RTF through a reader for the common subset
// (paragraphs, \b \i \ul, \fsN, colour table and \cfN, \'hh in the document's code page, \uN).
#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextEdit;

// The RTF as HTML; false (and empty) when the bytes are not RTF.
bool RtfToHtml(const QByteArray& rtf, QString& html);

// Fills the edit from a .txt (GBK) or .rtf file; on failure the edit is left empty.
bool LoadRichEditFile(QTextEdit* edit, const QString& path);

// Inserts the JPEG or PNG picture at `path` into the edit at its caret (the clipboard is not
// used). Any other kind, or a file that does not decode, inserts nothing and gives false.
bool PastePictureToRichEdit(QTextEdit* edit, const QString& path);
