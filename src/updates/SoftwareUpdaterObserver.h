#pragma once

#include "updates/UpdateOffer.h"

// Told what any check of the software updater finds, background probes
// included. Calls arrive on the GUI thread.
class SoftwareUpdaterObserver {
public:
  virtual ~SoftwareUpdaterObserver() = default;

  virtual void availableVersionFound(const UpdateOffer &offer) = 0;
  virtual void noVersionFound() = 0;
  virtual void updateDownloaded(const UpdateOffer &offer) = 0;
  // The package manager is about to install the offer.
  virtual void installStarting(const UpdateOffer &offer) = 0;
};
