;; A long-lived tree of depth 16, then rounds of a tree of depth 18 made and
;; its nodes counted. A node is a pair of its children; an empty child is the
;; empty list.
(include "prelude.scm")

(define (make d) (if (= d 0) (cons '() '()) (cons (make (- d 1)) (make (- d 1)))))

(define (count-nodes t) (if (null? t) 0 (+ 1 (count-nodes (car t)) (count-nodes (cdr t)))))

(define (tree-rounds k sum) (if (= k 0) sum (tree-rounds (- k 1) (+ sum (count-nodes (make 18))))))

(define (trees rounds)
  (let* ((long-lived (make 16))
         (sum (tree-rounds rounds 0)))
    (+ sum (count-nodes long-lived))))

(print-answer (trees (workload-size 40)))
