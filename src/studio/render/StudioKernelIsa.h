#pragma once

namespace render {

// Whether the render kernels take their AVX2 loops: where the processor has
// them, unless turned off. The tests turn them off to check the loops that
// every processor takes give the same bytes.
// Thread-safety: any thread; a change shows in the kernels' next rows.
[[nodiscard]] bool kernelsUseAvx2();
void setKernelsUseAvx2(bool use);

}  // namespace render
