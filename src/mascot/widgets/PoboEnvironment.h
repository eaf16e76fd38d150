#pragma once

class PoboCommands;
class PoboDesktop;
class PoboEditors;
class PoboLibraryFeed;
class PoboLibraryWindow;
class PoboRecording;
class PoboWork;
class UserDefaults;

// What the mascot and the side tab read of the world and how they act on it,
// all required. The application builds the ports once over the real pointer,
// screens and its services and hands the whole to the mascot host; tests hand
// it fakes.
struct PoboEnvironment {
  PoboDesktop &desktop;
  PoboRecording &recording;
  PoboWork &work;
  PoboCommands &commands;
  UserDefaults &defaults;
  // The side tab's quick panel reads the library through `library` and hands
  // off to the library window and the editors; images dropped on the mascot
  // open through `editors`.
  PoboLibraryFeed &library;
  PoboLibraryWindow &libraryWindow;
  PoboEditors &editors;
};
