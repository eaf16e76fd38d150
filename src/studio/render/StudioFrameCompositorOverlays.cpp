// The compositor's pointer, keystroke caption, speed badge, image and text
// overlays and subtitle bar.
#include "studio/render/StudioFrameCompositor.h"

#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/motion/RecordingTextOverlayRenderer.h"
#include "studio/motion/SubtitleBarRenderer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kClickColour = QColor::fromRgbF(0.0f, 0.47843137254901963f, 1.0f);
constexpr double kPillFill = 0.62;

double smoothstep(double x) {
  const double t = std::clamp(x, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return colour;
}

// Metrics made for a card measured in points, in the frame's pixels: their floors are points.
KeystrokeCaptionMetrics pillMetrics(double cardHeight, double pixelsPerPoint) {
  KeystrokeCaptionMetrics metrics(cardHeight / pixelsPerPoint);
  for (double *length : {&metrics.fontSize, &metrics.paddingHorizontal, &metrics.paddingVertical, &metrics.cornerRadius,
                         &metrics.margin})
    *length *= pixelsPerPoint;
  return metrics;
}

SpeedBadgeMetrics badgeMetrics(double cardHeight, double pixelsPerPoint) {
  SpeedBadgeMetrics metrics(cardHeight / pixelsPerPoint);
  for (double *length : {&metrics.fontSize, &metrics.paddingHorizontal, &metrics.paddingVertical, &metrics.cornerRadius,
                         &metrics.margin, &metrics.textGap, &metrics.chevronWidth, &metrics.chevronHeight,
                         &metrics.chevronAdvance, &metrics.chevronLineWidth})
    *length *= pixelsPerPoint;
  return metrics;
}

// The soft shadow of a picture's own pixels where `place` puts them (its
// transparent parts cast none): black at `alpha`, blurred as drawShadow does,
// moved `offsetDown` pixels down.
void drawPictureShadow(QPainter &painter, const QImage &picture, const QTransform &place, double alpha, double blur,
                       double offsetDown, const StudioFrameOps *ops) {
  if (!(alpha > 0) || painter.device() == nullptr) return;
  const double sigma = std::max(0.0, blur) / 2;
  const double margin = std::ceil(3 * sigma) + 1;
  const QRectF canvas(0, 0, painter.device()->width(), painter.device()->height());
  const QRect area = place.mapRect(QRectF(picture.rect()))
                         .adjusted(-margin, -margin, margin, margin)
                         .intersected(canvas.translated(0, -offsetDown).adjusted(-margin, -margin, margin, margin))
                         .toAlignedRect();
  if (area.isEmpty()) return;
  QImage mask(area.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return;
  mask.fill(0);
  {
    QPainter draw(&mask);
    draw.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw.translate(-area.topLeft());
    draw.setTransform(place, true);
    draw.setOpacity(std::clamp(alpha, 0.0, 1.0));
    draw.drawImage(QPointF(0, 0), picture);
  }
  if (ops && sigma > 0) ops->blurAlpha(mask, sigma);
  painter.drawImage(QPointF(area.topLeft()) + QPointF(0, offsetDown), mask.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace

QImage StudioFrameCompositor::artworkImage(const PointerArtwork &artwork) {
  if (auto found = m_artworkImages.image(artwork.artworkID)) return *std::move(found);
  const quint64 generation = m_artworkImages.currentGeneration();
  QImage image = QImage::fromData(artwork.imageData);
  // A picture that does not decode is tried again on the next frame.
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ++m_statistics.decodedPointerPictures;
  m_artworkImages.insert(image, artwork.artworkID, generation);
  return image;
}

void StudioFrameCompositor::drawPointer(QPainter &painter, double editorTime) {
  if (!m_pointerTimeline) return;
  const auto pointer = m_pointerTimeline->frame(editorTime);
  if (!pointer) return;
  const QRectF card = m_layout.cardRect;
  const QSizeF fill = m_layout.contentFillSize;
  const QRectF content = screenRect(m_layout, m_viewport);
  const auto place = [&content](QPointF unit) {
    return QPointF(content.left() + unit.x() * content.width(), content.top() + unit.y() * content.height());
  };
  const QPointF at = place(pointer->location);

  QRectF bounds;
  std::optional<PointerPressEffectGeometry> click;
  QPointF clickAt;
  if (m_showsPressEffects && pointer->press) {
    clickAt = place(pointer->press->location);
    click = PointerPressEffectStyle::geometry(pointer->press->progress, fill.height(), m_pointerScale);
    const double reach = std::max(click->fillRadius, click->ringRadius) + click->ringLineWidth;
    bounds = QRectF(clickAt.x() - reach, clickAt.y() - reach, 2 * reach, 2 * reach);
  }

  QImage cursor;
  QRectF picture;
  QTransform transform;
  if (const auto artwork = m_pointerTimeline->artwork(pointer->artworkID)) {
    cursor = artworkImage(*artwork);
    if (!cursor.isNull()) {
      const double width = artwork->referenceSize.width;
      const double height = artwork->referenceSize.height;
      const double aspect = width > 0 && height > 0 ? width / height : 1;
      const double intrinsic = height > 0 ? std::clamp(height * 0.0625, 0.75, 2.5) : 1;
      const double cursorHeight = fill.height() * 0.032 * m_pointerScale * intrinsic;
      const double cursorWidth = aspect * cursorHeight;
      const QPointF anchor = PointerTimeline::normalizedAnchor(*artwork);
      // The hot spot sits on the pointer; a positive tilt turns the picture clockwise.
      transform.translate(at.x(), at.y());
      transform.rotate(pointer->tiltDegrees);
      const double scale = std::max(0.1, pointer->magnification);
      transform.scale(scale, scale);
      picture = QRectF(-anchor.x() * cursorWidth, -anchor.y() * cursorHeight, cursorWidth, cursorHeight);
      bounds = bounds.united(transform.mapRect(picture));
    }
  }
  if (bounds.isEmpty()) return;

  // The card clip only where the drawing reaches its rounded corners or its edge.
  const double radius = std::min(std::min(card.width(), card.height()) * 0.5, m_layout.cardCornerRadius);
  const QRectF grown = bounds.adjusted(-2, -2, 2, 2);
  const bool clips = !(card.adjusted(radius, 0, -radius, 0).contains(grown) ||
                       card.adjusted(0, radius, 0, -radius).contains(grown));
  painter.save();
  painter.setOpacity(m_overlayOpacity);
  if (clips) painter.setClipPath(roundedPath(card, m_layout.cardCornerRadius));
  if (click) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(kClickColour, click->fillOpacity));
    painter.drawEllipse(clickAt, click->fillRadius, click->fillRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(kClickColour, click->ringOpacity), click->ringLineWidth));
    painter.drawEllipse(clickAt, click->ringRadius, click->ringRadius);
  }
  if (!cursor.isNull()) {
    painter.setOpacity(std::clamp(pointer->opacity, 0.0, 1.0) * m_overlayOpacity);
    painter.setTransform(transform, true);
    painter.drawImage(picture, cursor);
  }
  painter.restore();
}

void StudioFrameCompositor::drawKeystrokeCaption(QPainter &painter, double sourceTime) {
  if (!m_keystrokeTimeline) return;
  const auto caption = m_keystrokeTimeline->frame(sourceTime);
  if (!caption) return;
  const QRectF card = m_layout.cardRect;
  const KeystrokeCaptionMetrics metrics = pillMetrics(card.height(), m_pixelsPerPoint);
  const QFont font = StudioFrameDrawing::pillFont(metrics.fontSize);
  const QFontMetricsF measure(font, painter.device());
  QString prefix = caption->modifiers.join(QLatin1Char(' '));
  if (!prefix.isEmpty()) prefix += QLatin1Char(' ');
  const double prefixWidth = measure.horizontalAdvance(prefix);
  const double width = prefixWidth + measure.horizontalAdvance(caption->key);
  if (!(width > 0)) return;
  const double ascent = measure.ascent();
  const double descent = measure.descent();
  const QSizeF pillSize(width + 2 * metrics.paddingHorizontal, ascent + descent + 2 * metrics.paddingVertical);
  const QRectF pill(metrics.pillOrigin(pillSize, card, m_keystrokePlacement), pillSize);

  painter.save();
  painter.setOpacity(caption->opacity * m_overlayOpacity);
  painter.translate(pill.center());
  painter.scale(caption->scale, caption->scale);
  painter.translate(-pill.center());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0, 0, 0, float(kPillFill)));
  const double corner = std::min(pill.height() * 0.5, metrics.cornerRadius);
  painter.drawRoundedRect(pill, corner, corner);
  painter.setFont(font);
  const double baseline = pill.center().y() + (ascent - descent) * 0.5;
  const double left = pill.left() + metrics.paddingHorizontal;
  painter.setPen(QColor::fromRgbF(1, 1, 1, 0.7f));
  painter.drawText(QPointF(left, baseline), prefix);
  painter.setPen(Qt::white);
  painter.drawText(QPointF(left + prefixWidth, baseline), caption->key);
  painter.restore();
}

void StudioFrameCompositor::drawSpeedBadge(QPainter &painter, double editorTime) {
  if (!m_speedBadgeTimeline) return;
  const SpeedBadgeTimeline::Span *span = nullptr;
  for (const auto &candidate : m_speedBadgeTimeline->spans())
    if (candidate.start <= editorTime && editorTime < candidate.end) {
      span = &candidate;
      break;
    }
  if (!span) return;
  const double presence =
      smoothstep(std::min((span->end - editorTime) / 0.18, (editorTime - span->start) / 0.22));
  if (!(presence > 0.001)) return;
  const QRectF card = m_layout.cardRect;
  const SpeedBadgeMetrics metrics = badgeMetrics(card.height(), m_pixelsPerPoint);
  const QFont font = StudioFrameDrawing::pillFont(metrics.fontSize);
  const QFontMetricsF measure(font, painter.device());
  const QString title = RecordingClipSegment::speedTitle(span->speed);
  const double textWidth = measure.horizontalAdvance(title);
  if (!(textWidth > 0)) return;
  const double ascent = measure.ascent();
  const double descent = measure.descent();
  const QSizeF badgeSize(2 * metrics.paddingHorizontal + textWidth + metrics.textGap + 2 * metrics.chevronAdvance +
                             metrics.chevronWidth,
                         ascent + descent + 2 * metrics.paddingVertical);
  const QRectF badge(metrics.pillOrigin(badgeSize, card, m_speedBadgePlacement), badgeSize);

  painter.save();
  painter.setOpacity(m_overlayOpacity * presence);
  const double scale = 0.85 + 0.15 * presence;
  painter.translate(badge.center());
  painter.scale(scale, scale);
  painter.translate(-badge.center());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0, 0, 0, float(kPillFill)));
  const double corner = std::min(badge.height() * 0.5, metrics.cornerRadius);
  painter.drawRoundedRect(badge, corner, corner);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QPointF(badge.left() + metrics.paddingHorizontal, badge.center().y() + (ascent - descent) * 0.5), title);
  // Three chevrons pulse one after the other, each resting at 0.32.
  const double x0 = badge.left() + metrics.paddingHorizontal + textWidth + metrics.textGap;
  const double phase = editorTime / 0.9;
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const double x = x0 + i * metrics.chevronAdvance;
    double fraction = phase - 0.2 * i;
    fraction -= std::floor(fraction);
    const double alpha = fraction < 0.45 ? 0.32 + 0.68 * std::sin(M_PI * fraction / 0.45) : 0.32;
    QPainterPath chevron;
    chevron.moveTo(x, badge.center().y() - metrics.chevronHeight / 2);
    chevron.lineTo(x + metrics.chevronWidth, badge.center().y());
    chevron.lineTo(x, badge.center().y() + metrics.chevronHeight / 2);
    painter.setPen(QPen(withAlpha(Qt::white, alpha), metrics.chevronLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
  }
  painter.restore();
}

namespace {

// Each fill on a clear canvas the frame's size, so that the picture is sampled
// at the very coordinates the frame's fill samples it at, then cut to where
// the fill reaches (anti-aliasing reaches a pixel past the outline).
template <typename Layer, typename Fill>
void makeOverlayLayer(Layer &layer, QSize canvasSize, const QPainter &like, const QRectF &reach, const Fill &fill) {
  const QRect region = reach.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(), canvasSize));
  if (region.isEmpty()) return;
  QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return;
  const auto layerOf = [&](bool cardFill) {
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(like.renderHints());
    painter.setTransform(like.transform());
    fill(painter, cardFill);
    painter.end();
    return canvas.copy(region);
  };
  if (layer.card) layer.cardImage = layerOf(true);
  layer.pictureImage = layerOf(false);
  layer.at = region.topLeft();
  layer.made = !layer.pictureImage.isNull() && (!layer.card || !layer.cardImage.isNull());
}

}  // namespace

void StudioFrameCompositor::drawImageOverlays(QPainter &painter, double sourceTime) {
  if (m_mediaDirectory.isEmpty()) return;
  const double width = m_canvasSize.width();
  const double height = m_canvasSize.height();
  const double unit = std::min(width, height) / 1080;
  std::vector<OverlayShadow> shadows;
  std::vector<OverlayLayer> layers;
  for (std::size_t index = 0; index < m_imageOverlays.size(); ++index) {
    const RecordingImageOverlay &overlay = m_imageOverlays[index];
    if (!(overlay.start <= sourceTime && sourceTime < overlay.end)) continue;
    const auto path = StudioMediaFiles::resolve(m_mediaDirectory, overlay.fileName);
    if (!path) continue;
    // A picture that does not decode is left out and tried again on the next frame.
    const auto decoded = m_overlayImages->image(*path);
    if (!decoded) continue;
    const double local = sourceTime - overlay.start;
    const double duration = overlay.end - overlay.start;
    const double fadeIn = overlay.fadeIn > 0 && local < overlay.fadeIn ? local / overlay.fadeIn : 1;
    const double fadeOut =
        overlay.fadeOut > 0 && local > duration - overlay.fadeOut ? (duration - local) / overlay.fadeOut : 1;
    const double fade = std::min({fadeIn, fadeOut, 1.0});
    if (!(fade > 0.001) || !(overlay.opacity > 0.001)) continue;
    const QImage &picture = decoded->frame(local);
    if (picture.isNull()) continue;
    const double boxWidth = overlay.width * width;
    const double boxHeight = boxWidth / std::max(0.01, overlay.aspect);
    if (!(boxWidth >= 1) || !(boxHeight >= 1)) continue;
    const QRectF box(overlay.center.x() * width - boxWidth / 2, overlay.center.y() * height - boxHeight / 2, boxWidth,
                     boxHeight);
    const double radius = std::min({overlay.cornerRadius * unit, boxWidth / 2, boxHeight / 2});
    const double shadow = std::clamp(overlay.shadow, 0.0, 1.0);
    const double opacity = fade * std::min(1.0, overlay.opacity);

    QTransform turn;
    turn.translate(box.center().x(), box.center().y());
    turn.rotate(overlay.rotation);
    turn.translate(-box.center().x(), -box.center().y());
    QPainterPath outline;
    if (radius > 0)
      outline.addRoundedRect(box, radius, radius);
    else
      outline.addRect(box);
    QTransform place;
    place.translate(box.left(), box.top());
    place.scale(boxWidth / picture.width(), boxHeight / picture.height());
    // The shadow falls straight down on the screen whatever the turn: a rounded
    // picture's from its outline, a square one's from its own pixels.
    if (shadow > 0 && radius > 0) {
      OverlayShadow look{index, box, radius, overlay.rotation, 0.5 * shadow * opacity, unit * 40 * shadow,
                         unit * 12 * shadow, QImage(), QPointF()};
      const auto same = [&look](const OverlayShadow &kept) {
        return kept.overlay == look.overlay && kept.box == look.box && kept.radius == look.radius &&
               kept.rotation == look.rotation && kept.alpha == look.alpha && kept.blur == look.blur &&
               kept.offsetDown == look.offsetDown;
      };
      if (const auto kept = std::find_if(m_overlayShadows.begin(), m_overlayShadows.end(), same);
          kept != m_overlayShadows.end()) {
        look = *kept;
      } else if (const auto made = StudioFrameDrawing::shadowImage(turn.map(outline), look.alpha, look.blur,
                                                                   look.offsetDown, QRectF(0, 0, width, height), m_ops)) {
        look.image = made->first;
        look.at = made->second;
      }
      if (!look.image.isNull()) painter.drawImage(look.at, look.image);
      shadows.push_back(std::move(look));
    } else if (shadow > 0)
      drawPictureShadow(painter, picture, place * turn, 0.5 * shadow * opacity, unit * 40 * shadow, unit * 12 * shadow,
                        m_ops);
    // A rounded picture's shadow is cast by an opaque black card under it,
    // which its clear pixels let through.
    const bool card = shadow > 0 && radius > 0;
    const auto fill = [&](QPainter &on, bool cardFill) {
      on.save();
      on.setOpacity(opacity);
      on.setTransform(turn, true);
      on.setPen(Qt::NoPen);
      if (cardFill) {
        on.fillPath(outline, Qt::black);
      } else {
        QBrush brush(picture);
        brush.setTransform(place);
        on.fillPath(outline, brush);
      }
      on.restore();
    };
    OverlayLayer look{index, box, radius, overlay.rotation, opacity, card, picture.cacheKey(), {}, {}, {}, false};
    const auto same = [&look](const OverlayLayer &kept) {
      return kept.overlay == look.overlay && kept.box == look.box && kept.radius == look.radius &&
             kept.rotation == look.rotation && kept.opacity == look.opacity && kept.card == look.card &&
             kept.picture == look.picture;
    };
    const bool layable = !painter.hasClipping() && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const auto kept = std::find_if(m_overlayLayers.begin(), m_overlayLayers.end(), same);
    if (layable && kept != m_overlayLayers.end()) {
      look = *kept;
      if (!look.made)
        makeOverlayLayer(look, m_canvasSize, painter, (turn * painter.transform()).map(outline).boundingRect(), fill);
    }
    if (layable && look.made) {
      painter.save();
      painter.resetTransform();
      painter.setOpacity(1);
      if (look.card) painter.drawImage(look.at, look.cardImage);
      painter.drawImage(look.at, look.pictureImage);
      painter.restore();
    } else {
      if (card) fill(painter, true);
      fill(painter, false);
    }
    layers.push_back(std::move(look));
  }
  m_overlayShadows = std::move(shadows);
  m_overlayLayers = std::move(layers);
}

void StudioFrameCompositor::drawTextOverlays(QPainter &painter, double sourceTime) {
  for (const RecordingTextOverlay &overlay : m_textOverlays) {
    if (!(overlay.start <= sourceTime && sourceTime < overlay.end) || overlay.text.isEmpty()) continue;
    RecordingTextOverlayRenderer::draw(painter, overlay, sourceTime - overlay.start, overlay.end - overlay.start,
                                       QSizeF(m_canvasSize), 1, true);
  }
}

void StudioFrameCompositor::drawSubtitleBar(QPainter &painter, double sourceTime) {
  if (!m_subtitleTimeline) return;
  const auto cue = m_subtitleTimeline->cue(sourceTime);
  if (!cue || cue->text.isEmpty()) return;
  std::optional<KaraokeTimeline::Line> karaoke;
  if (m_subtitleStyle.highlightsSpokenWord && m_karaokeTimeline) karaoke = m_karaokeTimeline->line(sourceTime);
  SubtitleBarRenderer::draw(painter, QSizeF(m_canvasSize), cue->text, karaoke, m_subtitleStyle);
}
