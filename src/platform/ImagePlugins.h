#pragma once

// Qt's image reader loads every image plugin of the system, with their
// libraries, at its first use (5-20 ms, a megabyte resident): the first
// picture read waits for that. A process that reads pictures only now and
// then has it done on a worker just before it will.
namespace ImagePlugins {

// Loads the plugins on a worker the first time it is called; later calls do
// nothing. Any thread.
void loadInBackground();

}  // namespace ImagePlugins
