#include "StudioImageInspectorControls.h"

#include "studio/model/RecordingStudioModel.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

QString imageText(const char *text) { return QCoreApplication::translate("StudioImageInspectorControls", text); }

}  // namespace

StudioImageInspectorControls::StudioImageInspectorControls(RecordingStudioModel &model,
                                                           const RecordingImageOverlay &image, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_sliders(image, [&model](const RecordingImageOverlay &edited, const QString &actionName) {
        model.editImage(edited, actionName);
      }) {
  setObjectName(QStringLiteral("StudioImageInspectorControls"));
  using Image = RecordingImageOverlay;
  const InspectorValueFormat percent = StudioPaneControls::percent();
  const InspectorValueFormat degrees{1,    0, QStringLiteral("°"), true, 1,
                                     {QStringLiteral("degrees"), QStringLiteral("degree"), QStringLiteral("deg"),
                                      QStringLiteral("°")}};
  const InspectorValueFormat &seconds = InspectorValueFormat::seconds();
  const QString fade = imageText("Change Image Fade");

  auto *sizeAndOpacity = new InspectorFieldPair(
      m_sliders.add(imageText("Size"), &Image::width, 0.02, 1.5, percent, imageText("Resize Image"),
                    imageText("Width as a share of the video's width")),
      m_sliders.add(imageText("Opacity"), &Image::opacity, 0, 1, percent, imageText("Change Image Opacity")));
  auto *rotationAndCorners = new InspectorFieldPair(
      m_sliders.add(imageText("Rotation"), &Image::rotation, -180, 180, degrees, imageText("Rotate Image")),
      m_sliders.add(imageText("Corners"), &Image::cornerRadius, 0, 200, InspectorValueFormat::pixels(),
                    imageText("Change Image Corners"), imageText("Corner radius, measured on a 1080p video")));
  auto *shadow = new InspectorHalfField(
      m_sliders.add(imageText("Shadow"), &Image::shadow, 0, 1, percent, imageText("Change Image Shadow")));
  auto *fades = new InspectorFieldPair(m_sliders.add(imageText("In"), &Image::fadeIn, 0, 2, seconds, fade),
                                       m_sliders.add(imageText("Out"), &Image::fadeOut, 0, 2, seconds, fade));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(StudioPaneControls::column(8, {sizeAndOpacity, rotationAndCorners, shadow}));
  layout->addWidget(StudioPaneControls::column(8, {new InspectorGroupLabel(imageText("Fades")), fades}));
  connect(&m_model, &RecordingStudioModel::imageOverlaysChanged, this, &StudioImageInspectorControls::follow);
}

void StudioImageInspectorControls::follow() {
  for (const RecordingImageOverlay &stored : m_model.imageOverlays())
    if (stored.id == m_sliders.item().id) {
      m_sliders.show(stored);
      return;
    }
}
