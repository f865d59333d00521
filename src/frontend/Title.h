#ifndef QM_FRONTEND_TITLE_H
#define QM_FRONTEND_TITLE_H

// The first screen, and the one the reset button returns to. It ends with a
// choice: 0 play (a new game or a loaded slot), 2 quit.
//
// This title is the plain menu of the first playable build: "start" and
// "quit" in text, the cursor moved by up and down, chosen by decide; the
// quit button chooses quit. The demo, scenes, save-slot window, options and
// player-count menu join with their screens.

class Campaign;

class Title {
public:
  enum Choice : int {
    Play = 0,
    Quit = 2,
    Undecided = 3,
  };

  Title();
  virtual ~Title();
  Title(const Title&) = delete;
  Title& operator=(const Title&) = delete;

  // What startGame made of the campaign.
  enum class Start {
    ready,      // a new game or a loaded slot: the campaign can run
    loadFailed, // the chosen slot no longer loads: the title goes on
  };

  // 1 when the title is finished (its choice is final), else 0.
  virtual int update();
  int choice() const { return mChoice; }
  // Sets up the campaign for play: the chosen save slot loaded into it, or
  // the new-game defaults, and the player number. A slot that no longer
  // loads (changed on disk since the slot window checked it) leaves the
  // title undecided again.
  virtual Start startGame(Campaign& campaign);
  // 1 or 2 players.
  virtual int playerCount() const;

  int cursor() const { return mCursor; }

protected:
  int mChoice = Undecided;
  int mCursor = 0;    // 0 start, 1 quit
  int mLoadSlot = -1; // the save slot chosen to continue; -1 a new game
};

#endif
