#pragma once

class QUrl;

// The shelf as an annotation window reaches it once an edit is in the
// capture history. GUI thread.
class AnnotationShelf {
public:
  virtual ~AnnotationShelf() = default;

  // Points the shelf card of `original` at `history`, adding one when
  // `addsIfMissing`; false when no card showed it.
  virtual bool applyAnnotation(const QUrl &original, const QUrl &history, bool addsIfMissing) = 0;
  // Brings the shelf into view.
  virtual void showShelf() = 0;
};
