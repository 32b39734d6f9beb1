/*
 * Declares the offline download's progress window. Its child widgets belong to it and are exposed
 * for callers to restyle or connect.
 */
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mapcontrol {

// The small progress window of the offline tile download.
class MapRipForm : public QWidget
{
    Q_OBJECT

public:
    explicit MapRipForm(QWidget *parent = nullptr);

    // These are owned by the form, which is their parent.
    QProgressBar *ProgressBar() const { return progressBar; }
    QLabel *ProviderLabel() const { return providerLabel; }
    QLabel *TileLabel() const { return tileLabel; }
    QPushButton *CancelButton() const { return cancelButton; }

signals:
    // Emitted when Cancel is clicked; the form itself stops nothing.
    void cancelRequest();

public slots:
    void SetPercentage(int perc);
    void SetNumberOfTiles(int total, int actual);
    void SetProvider(const QString &prov, int zoom);

private:
    QProgressBar *progressBar;
    QLabel *providerLabel;
    QLabel *tileLabel;
    QPushButton *cancelButton;
};

} // namespace mapcontrol
