// The rules a study-material page applies to what the database holds: any text as an item kind, a
// first-level name and the page label it reads back.
#include "MaterialLayout.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int page = 0, pages = 0;
    if (material::ParsePageLabel(text, page, pages) && material::PageLabel(page, pages).isEmpty())
        std::abort();
    const int topic = size > 0 ? static_cast<signed char>(data[0]) : 0;
    const material::TCellControl control = material::ControlFor(text.toLower(), topic, text);
    (void)material::ShowAs(control, text);
    (void)material::PackFor(text);
    const material::TCellLayout layout = material::LayoutFor(topic);
    for (int i = 0; i < layout.cells; ++i)
        (void)material::CellRect(layout, i, 834);
    (void)material::TopicsSql(text);
    return 0;
}
