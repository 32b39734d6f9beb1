/*
 * Builds the small progress window of the offline tile download: a progress bar, two status labels
 * and a Cancel button stacked vertically, at most 521×133. The slots only rewrite the bar and
 * labels. Cancel only emits cancelRequest, so stopping the download is left to whatever is
 * connected to it.
 */
#include "mapengine/mapcontrol/mapripform.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mapcontrol {

namespace {
QString Text(const char *source)
{
    // Strings are looked up in the "MapRipForm" context, whatever the namespace.
    return QCoreApplication::translate("MapRipForm", source);
}
} // namespace

MapRipForm::MapRipForm(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(Text("MapRipper"));
    // The same size is set as the maximum, so the window cannot grow.
    resize(521, 133);
    setMaximumSize(521, 133);
    auto *layout = new QVBoxLayout(this);
    progressBar = new QProgressBar(this);
    progressBar->setValue(0);
    providerLabel = new QLabel(Text("Currently ripping from:"), this);
    tileLabel = new QLabel(Text("Downloading tile"), this);
    cancelButton = new QPushButton(Text("Cancel"), this);
    layout->addWidget(progressBar);
    layout->addWidget(providerLabel);
    layout->addWidget(tileLabel);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    connect(cancelButton, &QPushButton::clicked, this, &MapRipForm::cancelRequest);
}

void MapRipForm::SetPercentage(int perc)
{
    progressBar->setValue(perc);
}

void MapRipForm::SetNumberOfTiles(int total, int actual)
{
    // The current tile comes first in the text, although it is the second argument.
    tileLabel->setText(Text("Downloading tile %1 of %2").arg(actual).arg(total));
}

void MapRipForm::SetProvider(const QString &prov, int zoom)
{
    providerLabel->setText(Text("Currently ripping from:%1 at Zoom level %2").arg(prov).arg(zoom));
}

} // namespace mapcontrol
